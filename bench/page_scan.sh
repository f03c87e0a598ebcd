#!/usr/bin/env bash
# The page reader's scan of a whole origin against the engine's select * of the
# same tables, each as one process (bench/scan/TableScan.cpp): every row of every
# user table, values decoded. Two origins: the generated one of this engine's
# structure (SCALE, default 1), read both ways; and an old file (OLD_FILE, default
# grande-0.1, on-disk structure 11.2) read from its pages, against the engine on
# its own backup restored with gbak. Prints medians of RUNS runs (default 3) and
# the ratio pages / engine.
#   bench/page_scan.sh        SCALE=0.1 RUNS=5 bench/page_scan.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scale=${SCALE:-1}
runs=${RUNS:-3}
name=${OLD_FILE:-grande-0.1}
work=$root/build/bench-scan
export ISC_USER=${ISC_USER:-SYSDBA}

scripts/build.sh >/dev/null
cmake --build build --target table_scan >/dev/null
mkdir -p "$work"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The whole process, its start and the file's opening included; prints "rows seconds".
scan() {
  local t0 t1 out
  t0=$(date +%s.%N)
  out=$(build/bin/table_scan "$1" "$2")
  t1=$(date +%s.%N)
  echo "${out%% *} $(echo "$t1 - $t0" | bc -l)"
}

compare() {  # label, file read from its pages, file read by the engine
  local pages_s=() engine_s=() rows_p rows_e s i
  for i in $(seq "$runs"); do
    read -r rows_p s < <(scan pages "$2"); pages_s+=("$s")
    read -r rows_e s < <(scan engine "$3"); engine_s+=("$s")
  done
  if [ "$rows_p" != "$rows_e" ]; then
    echo "$1: the page reader gave $rows_p rows, the engine $rows_e" >&2
    exit 1
  fi
  local p e
  p=$(printf '%s\n' "${pages_s[@]}" | median)
  e=$(printf '%s\n' "${engine_s[@]}" | median)
  printf '%s: %s rows, medians of %s runs\n' "$1" "$rows_p" "$runs"
  printf '  pages  %7.2f s  %9.0f rows/s\n' "$p" "$(echo "$rows_p / $p" | bc -l)"
  printf '  engine %7.2f s  %9.0f rows/s\n' "$e" "$(echo "$rows_e / $e" | bc -l)"
  printf '  ratio pages / engine: %.2f\n' "$(echo "$p / $e" | bc -l)"
}

origin=$work/origin-$scale.fdb
[ -f "$origin" ] || bench/gen/generate_origin.sh "$scale" "$origin" >/dev/null
compare "generated origin, scale $scale (structure 12)" "$origin" "$origin"

gzip -dc "tests/data/old-files/$name.fdb.gz" >"$work/antiga.fdb"
gzip -dc "tests/data/old-files/$name.fbk.gz" >"$work/antiga.fbk"
rm -f "$work/atual.fdb"
gbak -c "$work/antiga.fbk" "$work/atual.fdb" >/dev/null
compare "$name (structure 11.2 from its pages; the engine on its restored twin)" "$work/antiga.fdb" "$work/atual.fdb"
