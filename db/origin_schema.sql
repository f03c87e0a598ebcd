-- Ravelmont: the older product's database, the origin of a conversion.
-- Primary keys only: the older product declared no foreign keys and no unique
-- constraints, so rows whose parent is gone can exist.
-- Written in UTF-8; @DB_FILE@ is replaced by db/build_db.sh.
SET SQL DIALECT 3;
SET NAMES UTF8;
CREATE DATABASE '@DB_FILE@' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;

CREATE TABLE Emp (
  Emp_Id      INTEGER NOT NULL,
  Emp_Nome    VARCHAR(60) NOT NULL,
  Emp_CNPJ    VARCHAR(18),
  Emp_Cidade  VARCHAR(40),
  Emp_UF      VARCHAR(2),
  Emp_DtCad   DATE,
  CONSTRAINT PK_Emp PRIMARY KEY (Emp_Id)
);

CREATE TABLE Cli (
  Cli_Id          INTEGER NOT NULL,
  Emp_Id          INTEGER NOT NULL,
  Cli_Nome        VARCHAR(60) NOT NULL,
  Cli_Email       VARCHAR(80),
  Cli_Fone        VARCHAR(20),
  Cli_Fax         VARCHAR(20),
  Cli_DtCad       DATE,
  CONSTRAINT PK_Cli PRIMARY KEY (Cli_Id)
);

CREATE TABLE Forn (
  Forn_Id    INTEGER NOT NULL,
  Emp_Id     INTEGER,
  Forn_Nome  VARCHAR(60) NOT NULL,
  Forn_Fone  VARCHAR(20),
  CONSTRAINT PK_Forn PRIMARY KEY (Forn_Id)
);

CREATE TABLE GrpNutr (
  GrpNutr_Id     INTEGER NOT NULL,
  GrpNutr_Nome   VARCHAR(40) NOT NULL,
  GrpNutr_Ordem  SMALLINT,
  CONSTRAINT PK_GrpNutr PRIMARY KEY (GrpNutr_Id)
);

CREATE TABLE GrpProd (
  GrpProd_Id    INTEGER NOT NULL,
  GrpProd_Nome  VARCHAR(40) NOT NULL,
  CONSTRAINT PK_GrpProd PRIMARY KEY (GrpProd_Id)
);

CREATE TABLE Usr (
  Usr_Id     INTEGER NOT NULL,
  Usr_Login  VARCHAR(20) NOT NULL,
  Usr_Nome   VARCHAR(60),
  Usr_Ativo  CHAR(1) DEFAULT 'T',
  CONSTRAINT PK_Usr PRIMARY KEY (Usr_Id)
);

CREATE TABLE CliCont (
  CliCont_Id     INTEGER NOT NULL,
  Cli_Id         INTEGER NOT NULL,
  CliCont_Nome   VARCHAR(60) NOT NULL,
  CliCont_Fone   VARCHAR(20),
  CliCont_Email  VARCHAR(80),
  CONSTRAINT PK_CliCont PRIMARY KEY (CliCont_Id)
);

CREATE TABLE Prod (
  Prod_Id         INTEGER NOT NULL,
  GrpProd_Id      INTEGER,
  Forn_Id         INTEGER,
  Prod_Nome       VARCHAR(60) NOT NULL,
  Prod_CodAntigo  VARCHAR(10),
  Prod_Preco      NUMERIC(15,4),
  Prod_MS         DOUBLE PRECISION,
  Prod_Obs        BLOB SUB_TYPE TEXT,
  Prod_DtAlt      TIMESTAMP,
  CONSTRAINT PK_Prod PRIMARY KEY (Prod_Id)
);

CREATE TABLE Nutr (
  Nutr_Id     INTEGER NOT NULL,
  GrpNutr_Id  INTEGER,
  Nutr_Nome   VARCHAR(40) NOT NULL,
  Nutr_Unid   VARCHAR(10),
  Nutr_Casas  SMALLINT,
  CONSTRAINT PK_Nutr PRIMARY KEY (Nutr_Id)
);

CREATE TABLE IcpGrpProd (
  GrpProd_Id1  INTEGER NOT NULL,
  GrpProd_Id2  INTEGER NOT NULL,
  CONSTRAINT PK_IcpGrpProd PRIMARY KEY (GrpProd_Id1, GrpProd_Id2)
);

CREATE TABLE Form (
  Form_Id           INTEGER NOT NULL,
  Cli_Id            INTEGER NOT NULL,
  Form_Nome         VARCHAR(60) NOT NULL,
  Form_Prods_Moeda  SMALLINT,
  Form_Custo        NUMERIC(18,4),
  Form_Data         TIMESTAMP,
  Form_Obs          BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_Form PRIMARY KEY (Form_Id)
);

CREATE TABLE RelCliProd (
  Cli_Id            INTEGER NOT NULL,
  Prod_Id           INTEGER NOT NULL,
  RelCliProd_Preco  NUMERIC(15,4),
  CONSTRAINT PK_RelCliProd PRIMARY KEY (Cli_Id, Prod_Id)
);

CREATE TABLE RelProdNutr (
  Prod_Id            INTEGER NOT NULL,
  Nutr_Id            INTEGER NOT NULL,
  RelProdNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelProdNutr PRIMARY KEY (Prod_Id, Nutr_Id)
);

CREATE TABLE RelFormNutr (
  Form_Id            INTEGER NOT NULL,
  Nutr_Id            INTEGER NOT NULL,
  RelFormNutr_Min    DOUBLE PRECISION,
  RelFormNutr_Max    DOUBLE PRECISION,
  RelFormNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelFormNutr PRIMARY KEY (Form_Id, Nutr_Id)
);

CREATE TABLE RelFormProd (
  Form_Id                INTEGER NOT NULL,
  Prod_Id                INTEGER NOT NULL,
  RelFormProd_Min        DOUBLE PRECISION,
  RelFormProd_Max        DOUBLE PRECISION,
  RelFormProd_Qtd        DOUBLE PRECISION,
  RelFormProd_RestrFixa  CHAR(1),
  CONSTRAINT PK_RelFormProd PRIMARY KEY (Form_Id, Prod_Id)
);

CREATE TABLE RelFormProdNutr (
  Form_Id                INTEGER NOT NULL,
  Prod_Id                INTEGER NOT NULL,
  Nutr_Id                INTEGER NOT NULL,
  RelFormProdNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelFormProdNutr PRIMARY KEY (Form_Id, Prod_Id, Nutr_Id)
);

COMMIT;
