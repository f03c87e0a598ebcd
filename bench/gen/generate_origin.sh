#!/usr/bin/env bash
# Generates a large Ravelmont origin for the benchmark:
#   bench/gen/generate_origin.sh <scale> <out.fdb>
# Scale 1 gives 20,000 clients, products and solutions and about 1.5 million
# relation rows (1,000,000 in RelFormProdNutr). The same scale always gives the
# same rows: every value is arithmetic on the row's position, nothing random.
# Keys are consistent: every relation row's parents exist and no key repeats.
# ISQL_FB and GFIX may name the engine's tools (defaults: isql-fb, gfix).
set -euo pipefail

if [ "$#" -ne 2 ] || ! [[ $1 =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
  echo "usage: $0 <scale, e.g. 0.1 or 1> <out.fdb>" >&2
  exit 64
fi
scale=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
isql=${ISQL_FB:-isql-fb}
gfix=${GFIX:-gfix}
user=${ISC_USER:-SYSDBA}

# count BASE MIN: the row count at this scale, never below MIN.
count() {
  awk -v s="$scale" -v b="$1" -v m="$2" 'BEGIN { n = int(b * s + 0.5); if (n < m) n = m; print n }'
}

if [ "$(awk -v s="$scale" 'BEGIN { print (s > 0) }')" != 1 ]; then
  echo "generate_origin.sh: the scale must be above zero" >&2
  exit 64
fi

n_emp=$(count 12 2)
n_forn=$(count 400 3)
n_usr=$(count 150 2)
n_cli=$(count 20000 5)
n_cont=$(count 30000 5)
n_grpnutr=8
n_grpprod=20
n_nutr=$(count 300 20)     # at least 10 distinct nutrients per solution product
n_prod=$(count 20000 10)   # at least 5 distinct products per solution
n_form=$(count 20000 2)

start=$(date +%s.%N)

# The older product's own schema, then asynchronous writes while filling: the
# load is one transaction and does not need each page on disk as it goes.
"$repo/db/build_db.sh" "$out" "$repo/db/origin_schema.sql"
"$gfix" -user "$user" -write async "$out"

fill=$(mktemp "${TMPDIR:-/tmp}/generate_origin.XXXXXX.sql")
trap 'rm -f "$fill"' EXIT

cat >"$fill" <<SQL
SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_emp) DO BEGIN
    INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_CNPJ, Emp_Cidade, Emp_UF, Emp_DtCad)
    VALUES (:i,
      DECODE(MOD(:i, 4), 0, 'Nutrição Animal', 1, 'Rações', 2, 'Agroindústria', 'Cooperativa Agropecuária')
        || ' ' || DECODE(MOD(:i, 5), 0, 'São Paulo', 1, 'Conceição', 2, 'Paraná', 3, 'Goiás', 'Três Rios')
        || ' Ltda. ' || :i,
      LPAD(MOD(:i * 7919, 100), 2, '0') || '.' || LPAD(MOD(:i * 104729, 1000), 3, '0') || '.'
        || LPAD(MOD(:i * 3571, 1000), 3, '0') || '/0001-' || LPAD(MOD(:i * 97, 100), 2, '0'),
      DECODE(MOD(:i, 5), 0, 'São Paulo', 1, 'Conceição do Araguaia', 2, 'Maringá', 3, 'Goiânia', 'Três Rios'),
      DECODE(MOD(:i, 5), 0, 'SP', 1, 'PA', 2, 'PR', 3, 'GO', 'RJ'),
      DATEADD(MOD(:i * 37, 7000) DAY TO DATE '1995-01-01'));
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_forn) DO BEGIN
    INSERT INTO Forn (Forn_Id, Emp_Id, Forn_Nome, Forn_Fone)
    VALUES (:i, IIF(MOD(:i, 10) = 0, NULL, 1 + MOD(:i, $n_emp)),
      DECODE(MOD(:i, 6), 0, 'Cerealista', 1, 'Mineração', 2, 'Usina Açucareira', 3, 'Premix Nutrição',
        4, 'Óleos Vegetais', 'Agroindústria') || ' Fornecedor ' || :i,
      '(' || (11 + MOD(:i, 80)) || ') ' || (3000 + MOD(:i * 7, 6000)) || '-' || LPAD(MOD(:i * 13, 10000), 4, '0'));
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_grpnutr) DO BEGIN
    INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem)
    VALUES (:i, DECODE(:i, 1, 'Energia', 2, 'Proteínas e Aminoácidos', 3, 'Macrominerais', 4, 'Microminerais',
      5, 'Vitaminas Lipossolúveis', 6, 'Vitaminas Hidrossolúveis', 7, 'Fibras e Carboidratos', 'Outros'), :i);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $n_grpprod) DO BEGIN
    INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome)
    VALUES (:i, DECODE(MOD(:i, 10), 0, 'Cereais e Grãos', 1, 'Farelos Proteicos', 2, 'Minerais',
      3, 'Aminoácidos', 4, 'Óleos e Gorduras', 5, 'Açúcares e Melaços', 6, 'Aditivos', 7, 'Premixes',
      8, 'Volumosos', 'Subprodutos de Origem Animal') || ' ' || :i);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $n_grpprod) DO BEGIN
    IF (MOD(i, 3) = 0) THEN
      INSERT INTO IcpGrpProd (GrpProd_Id1, GrpProd_Id2) VALUES (:i, 1 + MOD(:i + 4, $n_grpprod));
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_usr) DO BEGIN
    INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo)
    VALUES (:i, 'usuario' || :i,
      DECODE(MOD(:i, 6), 0, 'João', 1, 'Maria da Conceição', 2, 'José', 3, 'Inês', 4, 'Sebastião', 'Lúcia')
        || ' ' || DECODE(MOD(:i, 5), 0, 'Gonçalves', 1, 'Araújo', 2, 'Magalhães', 3, 'Brandão', 'Simões'),
      DECODE(MOD(:i, 7), 0, 'F', 1, NULL, 'T'));
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_cli) DO BEGIN
    INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad)
    VALUES (:i, 1 + MOD(:i, $n_emp),
      DECODE(MOD(:i, 8), 0, 'Granja', 1, 'Fazenda', 2, 'Avícola', 3, 'Suinocultura', 4, 'Laticínios',
        5, 'Cooperativa', 6, 'Piscicultura', 'Haras')
        || ' ' || DECODE(MOD(:i / 8, 8), 0, 'São João', 1, 'Conceição', 2, 'Santa Luzia', 3, 'Três Irmãos',
        4, 'Boa Esperança', 5, 'Água Branca', 6, 'Paraíso', 'Coração de Jesus') || ' ' || :i,
      IIF(MOD(:i, 4) = 0, NULL, 'contato' || :i || '@exemplo.com.br'),
      '(' || (11 + MOD(:i, 80)) || ') ' || (3000 + MOD(:i * 7, 6000)) || '-' || LPAD(MOD(:i * 13, 10000), 4, '0'),
      IIF(MOD(:i, 3) = 0, '(' || (11 + MOD(:i, 80)) || ') 3' || LPAD(MOD(:i * 31, 1000), 3, '0') || '-0000', NULL),
      IIF(MOD(:i, 20) = 0, NULL, DATEADD(MOD(:i * 13, 9000) DAY TO DATE '2000-01-01')));
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $n_cont) DO BEGIN
    INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email)
    VALUES (:i, 1 + MOD(:i * 7, $n_cli),
      DECODE(MOD(:i, 6), 0, 'Antônio', 1, 'Célia', 2, 'José', 3, 'Márcia', 4, 'Inácio', 'Fátima')
        || ' ' || DECODE(MOD(:i, 7), 0, 'da Conceição', 1, 'Magalhães', 2, 'de Assunção', 3, 'Gonçalves',
        4, 'Guimarães', 5, 'Brandão', 'Peçanha'),
      IIF(MOD(:i, 5) = 0, NULL, '(' || (11 + MOD(:i, 80)) || ') 9' || (8000 + MOD(:i, 1999)) || '-' || LPAD(MOD(:i * 17, 10000), 4, '0')),
      IIF(MOD(:i, 3) = 0, NULL, 'pessoa' || :i || '@exemplo.com.br'));
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_nutr) DO BEGIN
    INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas)
    VALUES (:i, IIF(MOD(:i, 50) = 0, NULL, 1 + MOD(:i, $n_grpnutr)),
      DECODE(MOD(:i, 12), 0, 'Proteína Bruta', 1, 'Cálcio', 2, 'Fósforo Disponível', 3, 'Lisina Digestível',
        4, 'Energia Metabolizável', 5, 'Sódio', 6, 'Manganês', 7, 'Selênio', 8, 'Ácido Pantotênico',
        9, 'Matéria Seca', 10, 'Açúcares Totais', 'Fibra em Detergente Neutro') || ' ' || :i,
      DECODE(MOD(:i, 4), 0, '%', 1, 'mg/kg', 2, 'kcal/kg', 'UI/kg'), MOD(:i, 4));
    i = i + 1;
  END
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER;
BEGIN
  i = 1;
  WHILE (i <= $n_prod) DO BEGIN
    INSERT INTO Prod (Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_CodAntigo, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt)
    VALUES (:i, IIF(MOD(:i, 40) = 0, NULL, 1 + MOD(:i, $n_grpprod)), IIF(MOD(:i, 50) = 0, NULL, 1 + MOD(:i * 3, $n_forn)),
      DECODE(MOD(:i, 12), 0, 'Milho Grão Moído', 1, 'Farelo de Soja 46%', 2, 'Farelo de Algodão',
        3, 'Glúten de Milho', 4, 'Calcário Calcítico', 5, 'Fosfato Bicálcico', 6, 'Óleo de Soja Degomado',
        7, 'Açúcar Cristal', 8, 'Melaço de Cana', 9, 'Premix Vitamínico', 10, 'Ração Base', 'Farinha de Peixe')
        || ' ' || :i,
      IIF(MOD(:i, 9) = 0, NULL, 'RV' || LPAD(:i, 8, '0')),
      CAST(1 + MOD(:i * 7919, 999999) AS NUMERIC(15,4)) / 10000,
      CAST(8000 + MOD(:i * 31, 2000) AS DOUBLE PRECISION) / 100,
      IIF(MOD(:i, 25) = 0, 'Observação do produto ' || :i || ': conservar em local seco; não misturar com ureia.'
        || ASCII_CHAR(10) || 'Revisão nutricional concluída; análise bromatológica válida por seis meses.', NULL),
      DATEADD(MOD(:i * 7, 1000) MILLISECOND TO DATEADD(MOD(:i * 104729, 250000000) SECOND TO TIMESTAMP '2015-01-01 00:00:00')));
    i = i + 1;
  END
END^

-- Each product carries 10 distinct nutrients: a fixed stride through the nutrient list.
EXECUTE BLOCK AS
  DECLARE p INTEGER;
  DECLARE j INTEGER;
BEGIN
  p = 1;
  WHILE (p <= $n_prod) DO BEGIN
    j = 0;
    WHILE (j < 10) DO BEGIN
      INSERT INTO RelProdNutr (Prod_Id, Nutr_Id, RelProdNutr_Valor)
      VALUES (:p, 1 + MOD(:p * 7 + :j * ($n_nutr / 10), $n_nutr),
        IIF(MOD(:p + :j, 23) = 0, NULL, CAST(MOD(:p * 31 + :j * 17, 100000) AS DOUBLE PRECISION) / 700));
      j = j + 1;
    END
    p = p + 1;
  END
END^

-- Each client has a price for 3 distinct products.
EXECUTE BLOCK AS
  DECLARE c INTEGER;
  DECLARE j INTEGER;
BEGIN
  c = 1;
  WHILE (c <= $n_cli) DO BEGIN
    j = 0;
    WHILE (j < 3) DO BEGIN
      INSERT INTO RelCliProd (Cli_Id, Prod_Id, RelCliProd_Preco)
      VALUES (:c, 1 + MOD(:c * 11 + :j * ($n_prod / 3), $n_prod),
        IIF(MOD(:c + :j, 17) = 0, NULL, CAST(1 + MOD(:c * 3571 + :j * 7, 999999) AS NUMERIC(15,4)) / 10000));
      j = j + 1;
    END
    c = c + 1;
  END
END^

-- Solutions: 5 nutrient limits, 5 products, and 10 nutrients reached by each product.
EXECUTE BLOCK AS
  DECLARE f INTEGER;
  DECLARE k INTEGER;
  DECLARE j INTEGER;
  DECLARE p INTEGER;
  DECLARE q DOUBLE PRECISION;
BEGIN
  f = 1;
  WHILE (f <= $n_form) DO BEGIN
    INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs)
    VALUES (:f, 1 + MOD(:f * 13, $n_cli),
      DECODE(MOD(:f, 8), 0, 'Ração Inicial Frangos', 1, 'Ração Crescimento Suínos', 2, 'Ração Postura Fase 1',
        3, 'Concentrado Vacas em Lactação', 4, 'Suplemento Mineral Proteinado', 5, 'Ração Tilápia Engorda',
        6, 'Núcleo Postura Comercial', 'Ração Equinos Manutenção') || ' ' || :f,
      IIF(MOD(:f, 10) = 0, NULL, 1 + MOD(:f, 2)),
      CAST(MOD(:f * 7919, 99999999) AS NUMERIC(18,4)) / 10000,
      DATEADD(MOD(:f * 3, 1000) MILLISECOND TO DATEADD(MOD(:f * 7927, 250000000) SECOND TO TIMESTAMP '2016-01-01 00:00:00')),
      IIF(MOD(:f, 30) = 0, 'Solução ' || :f || ': revisar o nível de cálcio quando houver fitase.'
        || ASCII_CHAR(10) || 'Preços atualizados; custo por tonelada conferido pela nutrição.', NULL));

    j = 0;
    WHILE (j < 5) DO BEGIN
      INSERT INTO RelFormNutr (Form_Id, Nutr_Id, RelFormNutr_Min, RelFormNutr_Max, RelFormNutr_Valor)
      VALUES (:f, 1 + MOD(:f * 3 + :j * ($n_nutr / 5), $n_nutr),
        CAST(MOD(:f * 13 + :j, 500) AS DOUBLE PRECISION) / 40,
        IIF(MOD(:f + :j, 4) = 0, NULL, CAST(MOD(:f * 13 + :j, 500) + 250 AS DOUBLE PRECISION) / 40),
        CAST(MOD(:f * 13 + :j, 500) * 3 + 11 AS DOUBLE PRECISION) / 90);
      j = j + 1;
    END

    k = 0;
    WHILE (k < 5) DO BEGIN
      p = 1 + MOD(:f * 37 + :k * ($n_prod / 5), $n_prod);
      q = CAST(MOD(:f * 31 + :p * 17, 4000) AS DOUBLE PRECISION) / 120;
      INSERT INTO RelFormProd (Form_Id, Prod_Id, RelFormProd_Min, RelFormProd_Max, RelFormProd_Qtd, RelFormProd_RestrFixa)
      VALUES (:f, :p, CAST(MOD(:p, 5) AS DOUBLE PRECISION) / 2, CAST(MOD(:p, 5) + 40 AS DOUBLE PRECISION) / 2, :q,
        DECODE(MOD(:f + :k, 3), 0, NULL, 1, 'T', 'F'));
      j = 0;
      WHILE (j < 10) DO BEGIN
        INSERT INTO RelFormProdNutr (Form_Id, Prod_Id, Nutr_Id, RelFormProdNutr_Valor)
        VALUES (:f, :p, 1 + MOD(:f + :p + :j * ($n_nutr / 10), $n_nutr),
          :q * CAST(MOD(:p * 19 + :j * 3, 97) AS DOUBLE PRECISION) / 100);
        j = j + 1;
      END
      k = k + 1;
    END
    f = f + 1;
  END
END^

SET TERM ; ^
COMMIT;
SQL

"$isql" -q -bail -ch UTF8 -c 20000 -user "$user" "$out" -i "$fill"
"$gfix" -user "$user" -write sync "$out"

end=$(date +%s.%N)

"$isql" -q -ch UTF8 -user "$user" "$out" <<'SQL'
SET HEADING OFF;
SELECT 'Emp             ' || COUNT(*) FROM Emp UNION ALL
SELECT 'Cli             ' || COUNT(*) FROM Cli UNION ALL
SELECT 'Forn            ' || COUNT(*) FROM Forn UNION ALL
SELECT 'GrpNutr         ' || COUNT(*) FROM GrpNutr UNION ALL
SELECT 'GrpProd         ' || COUNT(*) FROM GrpProd UNION ALL
SELECT 'Usr             ' || COUNT(*) FROM Usr UNION ALL
SELECT 'CliCont         ' || COUNT(*) FROM CliCont UNION ALL
SELECT 'Prod            ' || COUNT(*) FROM Prod UNION ALL
SELECT 'Nutr            ' || COUNT(*) FROM Nutr UNION ALL
SELECT 'IcpGrpProd      ' || COUNT(*) FROM IcpGrpProd UNION ALL
SELECT 'Form            ' || COUNT(*) FROM Form UNION ALL
SELECT 'RelCliProd      ' || COUNT(*) FROM RelCliProd UNION ALL
SELECT 'RelProdNutr     ' || COUNT(*) FROM RelProdNutr UNION ALL
SELECT 'RelFormNutr     ' || COUNT(*) FROM RelFormNutr UNION ALL
SELECT 'RelFormProd     ' || COUNT(*) FROM RelFormProd UNION ALL
SELECT 'RelFormProdNutr ' || COUNT(*) FROM RelFormProdNutr;
SQL
awk -v a="$start" -v b="$end" -v f="$out" -v s="$scale" \
  'BEGIN { printf "generated %s at scale %s in %.1f s\n", f, s, b - a }'
