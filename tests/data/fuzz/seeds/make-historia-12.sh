#!/usr/bin/env bash
# Remakes historia-12.fdb.gz, the structure-12 seed of the page-patch fuzz
# target: the old-files fixtures' historia-velha.sql run by this system's
# engine with fewer rows (150 in TIPOS, 8 records longer than a page in LONGA,
# 600 in MUITAS) and its texts sent as UTF-8, at 4 KB pages. The kept findings
# of that seed name its pages: remake it only with them.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e "s|@DB@|$work/historia-12.fdb|" -e 's/@PS@/4096/' -e 's/^SET NAMES WIN1252;/SET NAMES UTF8;/' \
    -e 's/ENCHE_TIPOS 3000/ENCHE_TIPOS 150/' -e 's/ENCHE_MUITAS 150000/ENCHE_MUITAS 600/' \
    -e 's/WHILE (i <= 40) DO/WHILE (i <= 8) DO/' -e 's/WHERE ID = 40)/WHERE ID = 8)/' \
    ../../old-files/historia-velha.sql >"$work/historia-12.sql"
isql-fb -q -user SYSDBA -i "$work/historia-12.sql"
gzip -9c "$work/historia-12.fdb" >historia-12.fdb.gz
