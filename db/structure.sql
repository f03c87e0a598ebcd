-- Calvorinde 1.3.5: the empty structure database that every conversion copies.
-- Written in UTF-8; SET NAMES makes the engine transliterate literals to WIN1252.
-- @DB_FILE@ is replaced by db/build_db.sh with the file to create.
SET SQL DIALECT 3;
SET NAMES UTF8;
CREATE DATABASE '@DB_FILE@' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;

CREATE TABLE Emp (
  Emp_Id      INTEGER NOT NULL,
  Emp_Nome    VARCHAR(60) NOT NULL,
  Emp_CNPJ    VARCHAR(18),
  Emp_Cidade  VARCHAR(40),
  Emp_UF      CHAR(2),
  Emp_DtCad   DATE,
  CONSTRAINT PK_Emp PRIMARY KEY (Emp_Id)
);

CREATE TABLE Cli (
  Cli_Id          INTEGER NOT NULL,
  Emp_Id          INTEGER NOT NULL,
  Cli_Nome        VARCHAR(60) NOT NULL,
  Cli_Email       VARCHAR(80),
  Cli_Fone        VARCHAR(20),
  Cli_Prods_Moeda SMALLINT NOT NULL,
  Cli_DtCad       DATE,
  CONSTRAINT PK_Cli PRIMARY KEY (Cli_Id),
  CONSTRAINT FK_Cli_Emp FOREIGN KEY (Emp_Id) REFERENCES Emp (Emp_Id)
);

CREATE TABLE Forn (
  Forn_Id    INTEGER NOT NULL,
  Emp_Id     INTEGER,
  Forn_Nome  VARCHAR(60) NOT NULL,
  Forn_Fone  VARCHAR(20),
  CONSTRAINT PK_Forn PRIMARY KEY (Forn_Id),
  CONSTRAINT FK_Forn_Emp FOREIGN KEY (Emp_Id) REFERENCES Emp (Emp_Id)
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
  CONSTRAINT PK_Usr PRIMARY KEY (Usr_Id),
  CONSTRAINT UQ_Usr_Login UNIQUE (Usr_Login)
);

CREATE TABLE CliCont (
  CliCont_Id     INTEGER NOT NULL,
  Cli_Id         INTEGER NOT NULL,
  CliCont_Nome   VARCHAR(60) NOT NULL,
  CliCont_Fone   VARCHAR(20),
  CliCont_Email  VARCHAR(80),
  CONSTRAINT PK_CliCont PRIMARY KEY (CliCont_Id),
  CONSTRAINT FK_CliCont_Cli FOREIGN KEY (Cli_Id) REFERENCES Cli (Cli_Id)
);

CREATE TABLE Prod (
  Prod_Id     INTEGER NOT NULL,
  GrpProd_Id  INTEGER,
  Forn_Id     INTEGER,
  Prod_Nome   VARCHAR(60) NOT NULL,
  Prod_Preco  NUMERIC(15,4),
  Prod_MS     DOUBLE PRECISION,
  Prod_Obs    BLOB SUB_TYPE TEXT,
  Prod_DtAlt  TIMESTAMP,
  CONSTRAINT PK_Prod PRIMARY KEY (Prod_Id),
  CONSTRAINT FK_Prod_GrpProd FOREIGN KEY (GrpProd_Id) REFERENCES GrpProd (GrpProd_Id),
  CONSTRAINT FK_Prod_Forn FOREIGN KEY (Forn_Id) REFERENCES Forn (Forn_Id)
);

CREATE TABLE Nutr (
  Nutr_Id     INTEGER NOT NULL,
  GrpNutr_Id  INTEGER,
  Nutr_Nome   VARCHAR(40) NOT NULL,
  Nutr_Unid   VARCHAR(10),
  Nutr_Casas  SMALLINT,
  CONSTRAINT PK_Nutr PRIMARY KEY (Nutr_Id),
  CONSTRAINT FK_Nutr_GrpNutr FOREIGN KEY (GrpNutr_Id) REFERENCES GrpNutr (GrpNutr_Id)
);

CREATE TABLE IcpGrpProd (
  GrpProd_Id1  INTEGER NOT NULL,
  GrpProd_Id2  INTEGER NOT NULL,
  CONSTRAINT PK_IcpGrpProd PRIMARY KEY (GrpProd_Id1, GrpProd_Id2),
  CONSTRAINT FK_IcpGrpProd_1 FOREIGN KEY (GrpProd_Id1) REFERENCES GrpProd (GrpProd_Id),
  CONSTRAINT FK_IcpGrpProd_2 FOREIGN KEY (GrpProd_Id2) REFERENCES GrpProd (GrpProd_Id)
);

CREATE TABLE Form (
  Form_Id           INTEGER NOT NULL,
  Cli_Id            INTEGER NOT NULL,
  Form_Nome         VARCHAR(60) NOT NULL,
  Form_Prods_Moeda  SMALLINT NOT NULL,
  Form_Custo        NUMERIC(18,4),
  Form_Data         TIMESTAMP,
  Form_Obs          BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_Form PRIMARY KEY (Form_Id),
  CONSTRAINT FK_Form_Cli FOREIGN KEY (Cli_Id) REFERENCES Cli (Cli_Id)
);

CREATE TABLE RelCliProd (
  Cli_Id            INTEGER NOT NULL,
  Prod_Id           INTEGER NOT NULL,
  RelCliProd_Preco  NUMERIC(15,4),
  CONSTRAINT PK_RelCliProd PRIMARY KEY (Cli_Id, Prod_Id),
  CONSTRAINT FK_RelCliProd_Cli FOREIGN KEY (Cli_Id) REFERENCES Cli (Cli_Id),
  CONSTRAINT FK_RelCliProd_Prod FOREIGN KEY (Prod_Id) REFERENCES Prod (Prod_Id)
);

CREATE TABLE RelProdNutr (
  Prod_Id            INTEGER NOT NULL,
  Nutr_Id            INTEGER NOT NULL,
  RelProdNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelProdNutr PRIMARY KEY (Prod_Id, Nutr_Id),
  CONSTRAINT FK_RelProdNutr_Prod FOREIGN KEY (Prod_Id) REFERENCES Prod (Prod_Id),
  CONSTRAINT FK_RelProdNutr_Nutr FOREIGN KEY (Nutr_Id) REFERENCES Nutr (Nutr_Id)
);

CREATE TABLE RelFormNutr (
  Form_Id            INTEGER NOT NULL,
  Nutr_Id            INTEGER NOT NULL,
  RelFormNutr_Min    DOUBLE PRECISION,
  RelFormNutr_Max    DOUBLE PRECISION,
  RelFormNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelFormNutr PRIMARY KEY (Form_Id, Nutr_Id),
  CONSTRAINT FK_RelFormNutr_Form FOREIGN KEY (Form_Id) REFERENCES Form (Form_Id),
  CONSTRAINT FK_RelFormNutr_Nutr FOREIGN KEY (Nutr_Id) REFERENCES Nutr (Nutr_Id)
);

CREATE TABLE RelFormProd (
  Form_Id                INTEGER NOT NULL,
  Prod_Id                INTEGER NOT NULL,
  RelFormProd_Min        DOUBLE PRECISION,
  RelFormProd_Max        DOUBLE PRECISION,
  RelFormProd_Qtd        DOUBLE PRECISION,
  RelFormProd_RestrFixa  CHAR(1) NOT NULL,
  RelFormProd_SolInt     CHAR(1) NOT NULL,
  CONSTRAINT PK_RelFormProd PRIMARY KEY (Form_Id, Prod_Id),
  CONSTRAINT FK_RelFormProd_Form FOREIGN KEY (Form_Id) REFERENCES Form (Form_Id),
  CONSTRAINT FK_RelFormProd_Prod FOREIGN KEY (Prod_Id) REFERENCES Prod (Prod_Id)
);

CREATE TABLE RelCliProdNutr (
  Cli_Id                INTEGER NOT NULL,
  Prod_Id               INTEGER NOT NULL,
  Nutr_Id               INTEGER NOT NULL,
  RelCliProdNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelCliProdNutr PRIMARY KEY (Cli_Id, Prod_Id, Nutr_Id),
  CONSTRAINT FK_RelCliProdNutr_Cli FOREIGN KEY (Cli_Id) REFERENCES Cli (Cli_Id),
  CONSTRAINT FK_RelCliProdNutr_Prod FOREIGN KEY (Prod_Id) REFERENCES Prod (Prod_Id),
  CONSTRAINT FK_RelCliProdNutr_Nutr FOREIGN KEY (Nutr_Id) REFERENCES Nutr (Nutr_Id)
);

CREATE TABLE RelFormProdNutr (
  Form_Id                INTEGER NOT NULL,
  Prod_Id                INTEGER NOT NULL,
  Nutr_Id                INTEGER NOT NULL,
  RelFormProdNutr_Valor  DOUBLE PRECISION,
  CONSTRAINT PK_RelFormProdNutr PRIMARY KEY (Form_Id, Prod_Id, Nutr_Id),
  CONSTRAINT FK_RelFormProdNutr_Form FOREIGN KEY (Form_Id) REFERENCES Form (Form_Id),
  CONSTRAINT FK_RelFormProdNutr_Prod FOREIGN KEY (Prod_Id) REFERENCES Prod (Prod_Id),
  CONSTRAINT FK_RelFormProdNutr_Nutr FOREIGN KEY (Nutr_Id) REFERENCES Nutr (Nutr_Id)
);

-- The product's screens insert with a null key and let the database number the row.
CREATE GENERATOR Gen_Emp;
CREATE GENERATOR Gen_Cli;
CREATE GENERATOR Gen_Forn;
CREATE GENERATOR Gen_GrpNutr;
CREATE GENERATOR Gen_GrpProd;
CREATE GENERATOR Gen_Usr;
CREATE GENERATOR Gen_CliCont;
CREATE GENERATOR Gen_Prod;
CREATE GENERATOR Gen_Nutr;
CREATE GENERATOR Gen_Form;

SET TERM ^ ;

CREATE TRIGGER Emp_BI FOR Emp ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Emp_Id IS NULL) THEN NEW.Emp_Id = GEN_ID(Gen_Emp, 1);
END^

CREATE TRIGGER Cli_BI FOR Cli ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Cli_Id IS NULL) THEN NEW.Cli_Id = GEN_ID(Gen_Cli, 1);
END^

CREATE TRIGGER Forn_BI FOR Forn ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Forn_Id IS NULL) THEN NEW.Forn_Id = GEN_ID(Gen_Forn, 1);
END^

CREATE TRIGGER GrpNutr_BI FOR GrpNutr ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.GrpNutr_Id IS NULL) THEN NEW.GrpNutr_Id = GEN_ID(Gen_GrpNutr, 1);
END^

CREATE TRIGGER GrpProd_BI FOR GrpProd ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.GrpProd_Id IS NULL) THEN NEW.GrpProd_Id = GEN_ID(Gen_GrpProd, 1);
END^

CREATE TRIGGER Usr_BI FOR Usr ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Usr_Id IS NULL) THEN NEW.Usr_Id = GEN_ID(Gen_Usr, 1);
END^

CREATE TRIGGER CliCont_BI FOR CliCont ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CliCont_Id IS NULL) THEN NEW.CliCont_Id = GEN_ID(Gen_CliCont, 1);
END^

CREATE TRIGGER Prod_BI FOR Prod ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Prod_Id IS NULL) THEN NEW.Prod_Id = GEN_ID(Gen_Prod, 1);
END^

CREATE TRIGGER Nutr_BI FOR Nutr ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Nutr_Id IS NULL) THEN NEW.Nutr_Id = GEN_ID(Gen_Nutr, 1);
END^

CREATE TRIGGER Form_BI FOR Form ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.Form_Id IS NULL) THEN NEW.Form_Id = GEN_ID(Gen_Form, 1);
END^

-- Run once after a bulk load: indexes created on empty tables keep a selectivity
-- of zero, and the optimizer would plan every query on the converted data with it.
CREATE PROCEDURE OTM_IX
AS
  DECLARE VARIABLE Nome VARCHAR(31) CHARACTER SET UNICODE_FSS;
BEGIN
  FOR SELECT TRIM(TRAILING FROM RDB$INDEX_NAME)
        FROM RDB$INDICES
       WHERE RDB$SYSTEM_FLAG = 0
       ORDER BY RDB$INDEX_NAME
        INTO :Nome
  DO
    -- Quoted so that names in mixed case or with spaces are found as stored.
    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || REPLACE(Nome, '"', '""') || '"';
END^

SET TERM ; ^

COMMIT;
