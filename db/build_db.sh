#!/usr/bin/env bash
# Builds a database file from SQL scripts run in one isql session:
#   db/build_db.sh <out.fdb> <first.sql> [more.sql ...]
# The first script holds CREATE DATABASE '@DB_FILE@'; every @DB_FILE@ is replaced
# by the absolute path of the file being built. Any SQL error fails the build and
# leaves no file behind. ISQL_FB may name the isql binary (default: isql-fb).
set -euo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 <out.fdb> <script.sql> [script.sql ...]" >&2
  exit 64
fi

out=$1
shift
isql=${ISQL_FB:-isql-fb}

for sql in "$@"; do
  if [ ! -r "$sql" ]; then
    echo "build_db.sh: cannot read $sql" >&2
    exit 66
  fi
done

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# Built under a temporary name so that a failed run never leaves a file that
# looks complete to the build or to the program.
tmp=$out.tmp
rm -f "$out" "$tmp"

cleanup() { rm -f "$tmp"; }
trap cleanup EXIT

# The path goes inside a SQL string literal: double its quotes.
DB_FILE=${tmp//\'/\'\'}
export DB_FILE

# awk rather than sed: the path may hold characters that sed would interpret.
status=0
awk '
  {
    line = $0; res = ""
    while ((i = index(line, "@DB_FILE@")) > 0) {
      res = res substr(line, 1, i - 1) ENVIRON["DB_FILE"]
      line = substr(line, i + 9)
    }
    print res line
  }' "$@" | "$isql" -q -bail -user "${ISC_USER:-SYSDBA}" 2>&1 | {
  # isql reports some errors on stdout; any of these lines means the script failed.
  failed=0
  while IFS= read -r line; do
    printf '%s\n' "$line"
    case $line in
      *"Statement failed"*|*"SQLSTATE ="*|*"Dynamic SQL Error"*|*"Unsuccessful"*) failed=1 ;;
    esac
  done
  exit "$failed"
} || status=$?

if [ "$status" -ne 0 ] || [ ! -s "$tmp" ]; then
  echo "build_db.sh: building $out failed" >&2
  exit 1
fi

mv -f "$tmp" "$out"
trap - EXIT
