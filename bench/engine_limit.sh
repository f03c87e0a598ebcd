#!/usr/bin/env bash
# The engine's own limit for the conversion's work: in one database holding the
# origin's tables beside empty tables declared exactly like the destination's
# (same keys, foreign keys, triggers), INSERT INTO ... SELECT of the common
# columns, table by table in the conversion's order, one commit per table.
#   bench/engine_limit.sh <origin.fdb> <work.fdb>
# Prints the seconds the inserts took. The origin file is not changed: the work
# happens in a copy. WRITE_MODE=bulk runs the inserts with the work copy's
# forced writes off and its data pages filled without space reserve, the
# condition the conversion copies its tables in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
origin=$1
work=$2
isql=${ISQL_FB:-isql-fb}
user=${ISC_USER:-SYSDBA}

rm -f "$work"
cp "$origin" "$work"
if [ "${WRITE_MODE:-normal}" = bulk ]; then
  ${GFIX:-gfix} -user "$user" -write async "$work"
  ${GFIX:-gfix} -user "$user" -use full "$work"
fi

# The destination's declarations, every table prefixed D_ (constraint and
# trigger names too, which must be unique in one database). The procedure and
# the CREATE DATABASE line are left out.
{
  echo "CONNECT '${work//\'/\'\'}';"
  awk '/^CREATE DATABASE/ {skip=0; started=1; next} /^-- Run once after a bulk load/ {exit} started' \
      "$root/db/structure.sql" |
    sed -E -e 's/CREATE TABLE ([A-Za-z]+) \(/CREATE TABLE D_\1 (/' \
           -e 's/REFERENCES ([A-Za-z]+) \(/REFERENCES D_\1 (/' \
           -e 's/CONSTRAINT (PK|FK|UQ)_/CONSTRAINT D\1_/' \
           -e 's/CREATE TRIGGER ([A-Za-z]+)_BI FOR ([A-Za-z]+) /CREATE TRIGGER D_\1_BI FOR D_\2 /'
  echo "SET TERM ; ^"
  echo "COMMIT;"
} | "$isql" -q -bail -user "$user" >/dev/null

# Common columns of each table, and the values the conversion's hooks fill in.
copy() { # table destination-columns select-list
  printf 'INSERT INTO D_%s (%s) SELECT %s FROM %s;\nCOMMIT;\n' "$1" "$2" "$3" "$1"
}
script=$(
  echo "CONNECT '${work//\'/\'\'}';"
  copy Emp "Emp_Id, Emp_Nome, Emp_CNPJ, Emp_Cidade, Emp_UF, Emp_DtCad" "Emp_Id, Emp_Nome, Emp_CNPJ, Emp_Cidade, Emp_UF, Emp_DtCad"
  copy Cli "Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_Prods_Moeda, Cli_DtCad" "Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, 0, Cli_DtCad"
  copy Forn "Forn_Id, Emp_Id, Forn_Nome, Forn_Fone" "Forn_Id, Emp_Id, Forn_Nome, Forn_Fone"
  copy GrpNutr "GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem" "GrpNutr_Id, GrpNutr_Nome, GrpNutr_Ordem"
  copy GrpProd "GrpProd_Id, GrpProd_Nome" "GrpProd_Id, GrpProd_Nome"
  copy Usr "Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo" "Usr_Id, Usr_Login, Usr_Nome, COALESCE(Usr_Ativo, 'T')"
  copy CliCont "CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email" "CliCont_Id, Cli_Id, CliCont_Nome, CliCont_Fone, CliCont_Email"
  copy Prod "Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt" "Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt"
  copy Nutr "Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas" "Nutr_Id, GrpNutr_Id, Nutr_Nome, Nutr_Unid, Nutr_Casas"
  copy IcpGrpProd "GrpProd_Id1, GrpProd_Id2" "GrpProd_Id1, GrpProd_Id2"
  copy Form "Form_Id, Cli_Id, Form_Nome, Form_Prods_Moeda, Form_Custo, Form_Data, Form_Obs" "Form_Id, Cli_Id, Form_Nome, COALESCE(Form_Prods_Moeda, 0), Form_Custo, Form_Data, Form_Obs"
  copy RelCliProd "Cli_Id, Prod_Id, RelCliProd_Preco" "Cli_Id, Prod_Id, RelCliProd_Preco"
  copy RelProdNutr "Prod_Id, Nutr_Id, RelProdNutr_Valor" "Prod_Id, Nutr_Id, RelProdNutr_Valor"
  copy RelFormNutr "Form_Id, Nutr_Id, RelFormNutr_Min, RelFormNutr_Max, RelFormNutr_Valor" "Form_Id, Nutr_Id, RelFormNutr_Min, RelFormNutr_Max, RelFormNutr_Valor"
  copy RelFormProd "Form_Id, Prod_Id, RelFormProd_Min, RelFormProd_Max, RelFormProd_Qtd, RelFormProd_RestrFixa, RelFormProd_SolInt" "Form_Id, Prod_Id, RelFormProd_Min, RelFormProd_Max, RelFormProd_Qtd, COALESCE(NULLIF(RelFormProd_RestrFixa, ''), 'F'), 'T'"
  copy RelFormProdNutr "Form_Id, Prod_Id, Nutr_Id, RelFormProdNutr_Valor" "Form_Id, Prod_Id, Nutr_Id, RelFormProdNutr_Valor"
)
start=$(date +%s.%N)
printf '%s\n' "$script" | "$isql" -q -bail -user "$user" ${ENGINE_CACHE:+-c "$ENGINE_CACHE"} >/dev/null
end=$(date +%s.%N)
echo "$end - $start" | bc -l | xargs printf '%.2f\n'
