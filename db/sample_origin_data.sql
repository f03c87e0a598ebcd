-- Rows of the bundled sample origin (Exemplo_Ravelmont.fdb); run in the same isql
-- session right after origin_schema.sql, whose SET NAMES UTF8 this file relies on.
-- Every row fits the destination's keys and required columns except contact 12,
-- whose client was deleted long ago: the older product had no foreign keys.
-- Keys do not start at 1 everywhere and the highest key differs from the row
-- count, so a conversion that resets generators from counts gets caught.

INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_CNPJ, Emp_Cidade, Emp_UF, Emp_DtCad) VALUES
  (1, 'Nutrição Animal São Paulo Ltda.', '12.345.678/0001-90', 'São Paulo', 'SP', '1998-03-15');
INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_CNPJ, Emp_Cidade, Emp_UF, Emp_DtCad) VALUES
  (2, 'Rações Conceição Indústria e Comércio S.A.', '23.456.789/0001-01', 'Conceição do Araguaia', 'PA', '2003-11-02');
INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_CNPJ, Emp_Cidade, Emp_UF, Emp_DtCad) VALUES
  (4, 'Cooperativa Agropecuária do Paraná', NULL, 'Maringá', 'PR', NULL);

INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (3, 1, 'Granja Santa Conceição', 'contato@granjasantaconceicao.com.br', '(11) 3456-7890', '(11) 3456-7891', '2010-02-01');
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (5, 1, 'Fazenda São João da Boa Vista', 'joao@fazendasj.com.br', '(19) 3623-1100', NULL, '2011-06-20');
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (6, 1, 'Avícola Irmãos Gonçalves', NULL, '(11) 4022-5566', '(11) 4022-5567', '2012-09-14');
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (8, 2, 'Suinocultura Três Corações', 'compras@trescoracoes.agr.br', '(35) 3231-0099', NULL, '2014-01-30');
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (9, 2, 'Laticínios Coração de Minas', 'nutricao@coracaodeminas.com.br', NULL, NULL, '2015-07-07');
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (11, 2, 'Piscicultura Águas Claras', NULL, '(94) 3421-7788', NULL, NULL);
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (12, 4, 'Confinamento Boi Gordo Paraná', 'gerencia@boigordo.com.br', '(44) 3025-4455', '(44) 3025-4456', '2018-04-12');
INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad) VALUES
  (15, 4, 'Haras Estrela D''Alva', 'haras@estreladalva.com.br', '(44) 99876-5432', NULL, '2020-10-05');

INSERT INTO Forn (Forn_Id, Emp_Id, Forn_Nome, Forn_Fone) VALUES (1, 1, 'Cerealista Paulista Ltda.', '(11) 2222-3344');
INSERT INTO Forn (Forn_Id, Emp_Id, Forn_Nome, Forn_Fone) VALUES (2, 1, 'Agroindústria Soja Brasil S.A.', '(16) 3333-4455');
INSERT INTO Forn (Forn_Id, Emp_Id, Forn_Nome, Forn_Fone) VALUES (3, 2, 'Mineração Calcário do Norte', NULL);
INSERT INTO Forn (Forn_Id, Emp_Id, Forn_Nome, Forn_Fone) VALUES (5, NULL, 'Premix Nutrição Importação e Exportação', '(41) 3555-6677');
INSERT INTO Forn (Forn_Id, Emp_Id, Forn_Nome, Forn_Fone) VALUES (7, 4, 'Usina Açucareira Santa Cecília', '(44) 3666-7788');

INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (1, 'Energia', 1);
INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (2, 'Proteínas e Aminoácidos', 2);
INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (3, 'Minerais', 3);
INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (4, 'Vitaminas', 4);
INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (5, 'Fibras e Carboidratos', 5);
INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (7, 'Outros', NULL);

INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (1, 'Cereais e Grãos');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (2, 'Farelos Proteicos');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (3, 'Minerais');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (4, 'Aminoácidos Sintéticos');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (5, 'Óleos e Gorduras');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (6, 'Açúcares e Melaços');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (8, 'Aditivos e Premixes');
INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (9, 'Volumosos');

-- Pairs of product groups that a solution may not mix.
INSERT INTO IcpGrpProd (GrpProd_Id1, GrpProd_Id2) VALUES (3, 5);
INSERT INTO IcpGrpProd (GrpProd_Id1, GrpProd_Id2) VALUES (5, 3);
INSERT INTO IcpGrpProd (GrpProd_Id1, GrpProd_Id2) VALUES (4, 9);
INSERT INTO IcpGrpProd (GrpProd_Id1, GrpProd_Id2) VALUES (6, 9);
INSERT INTO IcpGrpProd (GrpProd_Id1, GrpProd_Id2) VALUES (8, 9);

INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo) VALUES (1, 'admin', 'Administrador do Sistema', 'T');
INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo) VALUES (2, 'maria.conceicao', 'Maria da Conceição Araújo', 'T');
INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo) VALUES (3, 'joao.sebastiao', 'João Sebastião Gonçalves', 'F');
INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo) VALUES (6, 'ines', 'Inês Magalhães Brandão', NULL);

INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (1, 3, 'Antônio da Conceição', '(11) 98765-4321', 'antonio@granjasantaconceicao.com.br');
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (2, 3, 'Célia Magalhães', '(11) 98765-1234', NULL);
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (3, 5, 'José de Assunção', NULL, 'jose@fazendasj.com.br');
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (4, 6, 'Luís Gonçalves', '(11) 97777-0001', NULL);
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (5, 8, 'Márcia Guimarães', '(35) 99111-2233', 'marcia@trescoracoes.agr.br');
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (7, 9, 'Sebastião Brandão', NULL, NULL);
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (8, 12, 'Fátima Lúcia Peçanha', '(44) 99888-7766', 'fatima@boigordo.com.br');
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (9, 15, 'Inácio Sá', '(44) 99123-4567', NULL);
-- The orphan: client 14 no longer exists.
INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email) VALUES
  (12, 14, 'Conceição Aparecida Simões', '(94) 99654-3210', 'conceicao@exemplo.com.br');

INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (1, 1, 'Energia Metabolizável Aves', 'kcal/kg', 0);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (2, 1, 'Energia Metabolizável Suínos', 'kcal/kg', 0);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (3, 1, 'Energia Líquida de Lactação', 'Mcal/kg', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (4, 1, 'Nutrientes Digestíveis Totais', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (5, 1, 'Extrato Etéreo', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (6, 2, 'Proteína Bruta', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (7, 2, 'Lisina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (8, 2, 'Metionina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (9, 2, 'Metionina + Cistina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (10, 2, 'Treonina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (11, 2, 'Triptofano Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (12, 2, 'Arginina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (13, 2, 'Valina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (14, 2, 'Isoleucina Digestível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (15, 3, 'Cálcio', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (16, 3, 'Fósforo Total', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (17, 3, 'Fósforo Disponível', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (18, 3, 'Sódio', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (19, 3, 'Cloro', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (20, 3, 'Potássio', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (21, 3, 'Magnésio', '%', 3);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (22, 3, 'Zinco', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (23, 3, 'Cobre', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (24, 3, 'Manganês', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (25, 3, 'Ferro', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (26, 3, 'Iodo', 'mg/kg', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (27, 3, 'Selênio', 'mg/kg', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (28, 4, 'Vitamina A', 'UI/kg', 0);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (29, 4, 'Vitamina D3', 'UI/kg', 0);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (30, 4, 'Vitamina E', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (31, 4, 'Vitamina K3', 'mg/kg', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (32, 4, 'Riboflavina (B2)', 'mg/kg', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (33, 4, 'Niacina', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (34, 4, 'Ácido Pantotênico', 'mg/kg', 1);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (35, 4, 'Colina', 'mg/kg', 0);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (36, 5, 'Matéria Seca', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (37, 5, 'Fibra Bruta', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (38, 5, 'Fibra em Detergente Neutro', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (39, 5, 'Amido', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (40, 5, 'Açúcares Totais', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (42, 7, 'Matéria Mineral', '%', 2);
INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas) VALUES (45, NULL, 'Xantofilas', 'mg/kg', 1);

-- 51 products; ids 17 and 40 were deleted in the older product.
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (1, 1, 1, 'Milho Grão Moído', 'MI-001', 0.8725, 87.5, 'Milho amarelo, moagem média (peneira 3 mm). Umidade máxima 13%; verificar aflatoxinas a cada lote.', '2021-03-04 08:15:30.1250');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (2, 1, 1, 'Sorgo Grão Moído', 'SO-002', 0.7413, 88.0, NULL, '2021-03-04 08:16:02.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (3, 1, 1, 'Trigo Grão', 'TR-003', 1.0236, 88.3, NULL, '2021-05-12 14:33:07.1230');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (4, 1, 1, 'Triticale', 'TT-004', 0.9150, 88.9, NULL, '2021-05-12 14:35:41.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (5, 1, NULL, 'Cevada Grão', 'CE-005', 1.1200, 89.1, NULL, NULL);
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (6, 1, NULL, 'Aveia Branca', NULL, 1.2547, 89.5, NULL, '2019-08-30 17:02:11.5000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (7, 1, 1, 'Quirera de Arroz', 'QA-007', 0.9901, 87.2, NULL, '2020-01-15 09:00:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (8, 2, 2, 'Farelo de Soja 46%', 'FS-046', 2.3157, 88.6, 'Proteína bruta mínima 46%; urease entre 0,05 e 0,20 unidades de pH.', '2022-02-01 10:20:30.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (9, 2, 2, 'Farelo de Soja 45%', 'FS-045', 2.2540, 88.4, NULL, '2022-02-01 10:21:12.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (10, 2, 2, 'Soja Integral Extrusada', 'SI-010', 2.6105, 90.2, NULL, '2022-02-01 10:25:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (11, 2, 2, 'Farelo de Algodão 38%', 'FA-038', 1.6400, 89.7, 'Contém gossipol livre; limitar a 10% em rações de suínos e aves.', '2020-07-21 16:45:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (12, 2, NULL, 'Farelo de Girassol', 'FG-012', 1.3800, 90.0, NULL, NULL);
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (13, 2, 1, 'Glúten de Milho 60%', 'GM-060', 4.1253, 90.8, NULL, '2021-11-09 11:11:11.1111');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (14, 2, NULL, 'Farinha de Carne e Ossos 45%', 'FC-045', 2.0500, 93.5, NULL, '2018-12-03 08:00:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (15, 2, NULL, 'Farinha de Peixe 55%', 'FP-055', 5.8700, 91.0, NULL, '2018-12-03 08:05:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (16, 2, 1, 'DDGS de Milho', 'DD-016', 1.4500, 89.0, NULL, '2023-01-10 13:30:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (18, 1, 1, 'Farelo de Trigo', 'FT-018', 0.8800, 88.0, NULL, '2021-03-04 08:20:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (19, 1, 1, 'Farelo de Arroz Integral', 'FR-019', 0.7608, 90.1, NULL, '2021-03-04 08:21:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (20, 3, 3, 'Calcário Calcítico', 'CC-020', 0.1850, 99.8, 'Cálcio mínimo 37%; granulometria fina para frangos, grossa para poedeiras.', '2020-02-14 07:45:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (21, 3, 3, 'Fosfato Bicálcico', 'FB-021', 4.3200, 97.5, NULL, '2020-02-14 07:46:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (22, 3, 3, 'Sal Comum', 'SC-022', 0.6500, 99.9, NULL, '2020-02-14 07:47:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (23, 3, 5, 'Bicarbonato de Sódio', 'BS-023', 2.9900, 99.5, NULL, NULL);
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (24, 3, 5, 'Óxido de Magnésio', 'OM-024', 6.4000, 98.0, NULL, '2019-06-06 06:06:06.0600');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (25, 3, 5, 'Cloreto de Potássio', 'CP-025', 3.7500, 99.0, NULL, '2019-06-06 06:10:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (26, 3, 5, 'Sulfato de Zinco', 'SZ-026', 9.8000, 98.5, NULL, '2019-06-06 06:12:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (27, 3, 5, 'Sulfato de Cobre', 'SB-027', 14.2500, 98.2, NULL, '2019-06-06 06:14:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (28, 3, 5, 'Selenito de Sódio 1%', 'SS-028', 32.5000, 99.0, NULL, '2019-06-06 06:16:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (29, 3, 5, 'Iodato de Cálcio', 'IC-029', 48.0000, 99.0, NULL, '2019-06-06 06:18:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (30, 4, 5, 'DL-Metionina 99%', 'DL-030', 19.8000, 99.5, NULL, '2022-09-19 15:00:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (31, 4, 5, 'L-Lisina HCl 78%', 'LL-031', 9.4512, 98.8, NULL, '2022-09-19 15:01:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (32, 4, 5, 'L-Treonina 98,5%', 'LT-032', 11.2000, 99.0, NULL, '2022-09-19 15:02:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (33, 4, 5, 'L-Triptofano 98%', 'LP-033', 52.3000, 99.0, NULL, '2022-09-19 15:03:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (34, 4, 5, 'L-Valina 96,5%', 'LV-034', 38.7500, 99.0, NULL, '2022-09-19 15:04:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (35, 5, 2, 'Óleo de Soja Degomado', 'OS-035', 6.2500, 99.5, 'Adicionar antioxidante (BHT ou etoxiquina) na mistura; não armazenar acima de 30 °C.', '2023-04-01 12:00:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (36, 5, NULL, 'Sebo Bovino', 'SB-036', 4.1000, 99.0, NULL, '2017-10-10 10:10:10.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (37, 5, NULL, 'Gordura Protegida de Palma', NULL, 7.8000, 98.0, NULL, NULL);
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (38, 6, 7, 'Açúcar Cristal', 'AC-038', 2.4800, 99.8, 'Açúcar de cana, sacaria de 50 kg. Usado em rações pré-iniciais de leitões.', '2023-06-15 09:45:12.3400');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (39, 6, 7, 'Melaço de Cana Líquido', 'ML-039', 0.9500, 75.0, NULL, '2023-06-15 09:50:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (41, 9, NULL, 'Polpa Cítrica Peletizada', 'PC-041', 0.8400, 89.0, NULL, '2020-09-01 08:00:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (42, 9, 2, 'Casca de Soja', 'CS-042', 0.6200, 90.0, NULL, '2020-09-01 08:05:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (43, 9, NULL, 'Feno de Alfafa', 'FA-043', 1.1000, 88.5, NULL, '2020-09-01 08:10:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (44, NULL, NULL, 'Silagem de Milho', NULL, 0.2100, 33.0, NULL, NULL);
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (45, 8, 5, 'Premix Vitamínico Aves Crescimento', 'PV-045', 28.5000, 95.0,
'Níveis de garantia por kg do produto:
  Vitamina A ............ 8.000.000 UI
  Vitamina D3 ........... 2.500.000 UI
  Vitamina E ............ 30.000 mg
  Ácido fólico .......... 1.000 mg
  Ácido pantotênico ..... 15.000 mg
Inclusão recomendada: 0,1% (1 kg por tonelada de ração).
Conservar em local seco e fresco, ao abrigo da luz. Não contém antibióticos nem promotores de crescimento.
Fórmula revisada em março; lote mínimo de 500 kg; validade de seis meses após a fabricação.', '2023-03-20 16:20:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (46, 8, 5, 'Premix Mineral Bovinos de Corte', 'PM-046', 6.7500, 97.0, NULL, '2023-03-20 16:25:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (47, 8, 5, 'Cloreto de Colina 60%', 'CL-047', 7.2000, 95.0, NULL, '2023-03-20 16:30:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (48, 8, 5, 'Fitase 5000 FTU', 'FI-048', 65.0000, 95.0, NULL, '2023-03-20 16:35:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (49, 8, 5, 'Xilanase', 'XI-049', 72.4000, 95.0, NULL, '2023-03-20 16:40:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (50, 8, 5, 'Adsorvente de Micotoxinas', 'AM-050', 12.9000, 92.0, NULL, '2023-03-20 16:45:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (51, 2, NULL, 'Ureia Pecuária 45% N', 'UP-051', 3.1500, 99.0, NULL, '2021-08-08 08:08:08.0800');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (52, 2, NULL, 'Leite em Pó Integral', 'LP-052', 24.9000, 97.0, NULL, '2021-08-08 08:10:00.0000');
INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt) VALUES
  (53, 6, NULL, 'Soro de Leite em Pó', 'SL-053', 8.4000, 96.5, NULL, '2021-08-08 08:12:00.0000');

-- Solutions: Form_Prods_Moeda is null in some, as the older product allowed.
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (2, 3, 'Ração Inicial Frangos de Corte 1-21 dias', 1, 1.8234, '2022-01-10 09:30:00.0000',
   'Energia elevada e lisina digestível de 1,32%; não usar farinha de carne nesta fase.');
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (3, 3, 'Ração Crescimento Frangos 22-35 dias', NULL, 1.7102, '2022-01-10 10:05:00.0000', NULL);
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (5, 5, 'Ração Postura Fase 1', 2, 1.5490, '2022-03-22 14:00:00.0000', NULL);
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (7, 6, 'Ração Pré-Inicial Pintinhos', 1, 2.0415, '2022-05-02 08:45:10.5000', NULL);
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (8, 8, 'Ração Suínos Terminação', NULL, 1.4321, '2022-06-17 11:20:00.0000',
   'Reduzir o cálcio em 0,1 ponto quando a fitase estiver presente.');
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (10, 9, 'Concentrado Vacas em Lactação 22% PB', 2, 1.9876, '2022-08-01 07:00:00.0000', NULL);
-- The cost that the older product accumulated without bound: every digit must survive.
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (11, 11, 'Ração Tilápia Engorda 32% PB', 1, 12345678901234.5678, '2022-09-09 09:09:09.0900', NULL);
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (13, 12, 'Suplemento Mineral Proteinado Seca', NULL, 0.9820, '2023-01-25 13:40:00.0000', NULL);
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (14, 15, 'Ração Equinos Manutenção', 2, NULL, NULL, 'Solução não calculada: faltam os preços do fornecedor.');
INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs) VALUES
  (20, 5, 'Núcleo Postura Comercial 4%', 1, 6.5432, '2023-07-04 15:15:15.1500', NULL);

-- Relation rows come from fixed arithmetic on the keys, so every build holds the same rows.
INSERT INTO RelCliProd (Cli_Id, Prod_Id, RelCliProd_Preco)
  SELECT c.Cli_Id, p.Prod_Id,
         CASE WHEN MOD(p.Prod_Id, 13) = 0 THEN NULL
              ELSE CAST(p.Prod_Preco * (95 + MOD(c.Cli_Id + p.Prod_Id, 11)) / 100 AS NUMERIC(15,4)) END
    FROM Cli c CROSS JOIN Prod p
   WHERE MOD(c.Cli_Id * 7 + p.Prod_Id, 5) = 0;

INSERT INTO RelProdNutr (Prod_Id, Nutr_Id, RelProdNutr_Valor)
  SELECT p.Prod_Id, n.Nutr_Id,
         CASE WHEN MOD(p.Prod_Id + n.Nutr_Id, 17) = 0 THEN NULL
              ELSE CAST(MOD(p.Prod_Id * 37 + n.Nutr_Id * 11, 1000) AS DOUBLE PRECISION) / 7 END
    FROM Prod p CROSS JOIN Nutr n
   WHERE MOD(p.Prod_Id * 3 + n.Nutr_Id * 7, 10) = 0;

INSERT INTO RelFormNutr (Form_Id, Nutr_Id, RelFormNutr_Min, RelFormNutr_Max, RelFormNutr_Valor)
  SELECT f.Form_Id, n.Nutr_Id,
         CAST(MOD(f.Form_Id * 13 + n.Nutr_Id, 50) AS DOUBLE PRECISION) / 4,
         CASE WHEN MOD(n.Nutr_Id, 4) = 0 THEN NULL
              ELSE CAST(MOD(f.Form_Id * 13 + n.Nutr_Id, 50) + 25 AS DOUBLE PRECISION) / 4 END,
         CAST(MOD(f.Form_Id * 13 + n.Nutr_Id, 50) * 3 + 11 AS DOUBLE PRECISION) / 9
    FROM Form f CROSS JOIN Nutr n
   WHERE MOD(f.Form_Id + n.Nutr_Id, 6) = 0;

-- RelFormProd_RestrFixa cycles through null, 'T' and 'F'.
INSERT INTO RelFormProd (Form_Id, Prod_Id, RelFormProd_Min, RelFormProd_Max, RelFormProd_Qtd, RelFormProd_RestrFixa)
  SELECT f.Form_Id, p.Prod_Id,
         CAST(MOD(p.Prod_Id, 5) AS DOUBLE PRECISION) / 2,
         CAST(MOD(p.Prod_Id, 5) + 40 AS DOUBLE PRECISION) / 2,
         CAST(MOD(f.Form_Id * 31 + p.Prod_Id * 17, 400) AS DOUBLE PRECISION) / 12,
         CASE MOD(p.Prod_Id / 9, 3) WHEN 0 THEN NULL WHEN 1 THEN 'T' ELSE 'F' END
    FROM Form f CROSS JOIN Prod p
   WHERE MOD(f.Form_Id * 5 + p.Prod_Id, 9) = 0;

INSERT INTO RelFormProdNutr (Form_Id, Prod_Id, Nutr_Id, RelFormProdNutr_Valor)
  SELECT fp.Form_Id, fp.Prod_Id, n.Nutr_Id,
         fp.RelFormProd_Qtd * CAST(MOD(fp.Prod_Id * 19 + n.Nutr_Id * 3, 97) AS DOUBLE PRECISION) / 100
    FROM RelFormProd fp CROSS JOIN Nutr n
   WHERE MOD(fp.Form_Id + fp.Prod_Id + n.Nutr_Id, 10) = 0;

COMMIT;
