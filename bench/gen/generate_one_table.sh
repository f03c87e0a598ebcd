#!/usr/bin/env bash
# Generates the one-large-table origin for the benchmark:
#   bench/gen/generate_one_table.sh <out.fdb>
# 1,000,000 RelFormProdNutr rows (25 products and 20 nutrients in each of 2,000
# solutions) under 100 clients, 1,000 products and 20 nutrients; next to
# nothing in the other tables. Every value is arithmetic on the row's position.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 <out.fdb>" >&2
  exit 64
fi
out=$1
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
isql=${ISQL_FB:-isql-fb}
gfix=${GFIX:-gfix}
user=${ISC_USER:-SYSDBA}
n_cli=100 n_prod=1000 n_form=2000 n_nutr=20 per_form=25

"$repo/db/build_db.sh" "$out" "$repo/db/origin_schema.sql"
"$gfix" -user "$user" -write async "$out"

"$isql" -q -bail -ch UTF8 -user "$user" "$out" <<SQL
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER;
  DECLARE k INTEGER;
  DECLARE j INTEGER;
  DECLARE p INTEGER;
BEGIN
  INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (1, 'Nutrição Animal Ltda.');
  INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem) VALUES (1, 'Energia', 1);
  INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (1, 'Cereais e Grãos');
  i = 1;
  WHILE (i <= $n_cli) DO BEGIN
    INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome) VALUES (:i, 1, 'Granja São João ' || :i);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $n_nutr) DO BEGIN
    INSERT INTO Nutr (Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas)
    VALUES (:i, 1, 'Nutriente ' || :i, '%', 2);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $n_prod) DO BEGIN
    INSERT INTO Prod (Prod_Id, GrpProd_Id, Prod_Nome, Prod_Preco)
    VALUES (:i, 1, 'Farelo de Soja ' || :i, CAST(1 + MOD(:i * 7919, 999999) AS NUMERIC(15,4)) / 10000);
    i = i + 1;
  END
  i = 1;
  WHILE (i <= $n_form) DO BEGIN
    INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda)
    VALUES (:i, 1 + MOD(:i, $n_cli), 'Ração Crescimento ' || :i, 1);
    k = 0;
    WHILE (k < $per_form) DO BEGIN
      p = 1 + MOD(:i * 37 + :k * ($n_prod / $per_form), $n_prod);
      j = 0;
      WHILE (j < $n_nutr) DO BEGIN
        INSERT INTO RelFormProdNutr (Form_Id, Prod_Id, Nutr_Id, RelFormProdNutr_Valor)
        VALUES (:i, :p, 1 + :j, CAST(MOD(:i * 31 + :p * 17 + :j * 3, 4000) AS DOUBLE PRECISION) / 120);
        j = j + 1;
      END
      k = k + 1;
    END
    i = i + 1;
  END
END^
SET TERM ; ^
COMMIT;
SQL
"$gfix" -user "$user" -write sync "$out"
