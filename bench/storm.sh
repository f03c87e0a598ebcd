#!/usr/bin/env bash
# A refusal storm against the same rows copied: a generated origin (default
# scale 0.1) converted three ways, each RUNS times (default 3), interleaved:
#   healthy  as generated;
#   storm    every RelFormProdNutr row pointing at a solution that does not
#            exist, so the new database refuses them all (FK_RELFORMPRODNUTR_FORM);
#   without  RelFormProdNutr emptied: the rest of the run, to take away.
# It prints the medians: wall time and peak resident memory of each run, the
# time of RelFormProdNutr copied (healthy - without) and refused (storm -
# without), per row, and their ratio.
#   bench/storm.sh            SCALE=0.1 RUNS=5 bench/storm.sh      PROGRAM=/other/build/bin/ConvCalvorinde bench/storm.sh
# Uses the program already built at build/bin/ConvCalvorinde (PROGRAM= to change).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scale=${SCALE:-0.1}
runs=${RUNS:-3}
program=${PROGRAM:-$root/build/bin/ConvCalvorinde}
work=$root/build/bench-storm
isql=${ISQL_FB:-isql-fb}
user=${ISC_USER:-SYSDBA}
mkdir -p "$work/home"
export HOME=$work/home QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
sql() { printf '%s\nCOMMIT;\n' "$2" | "$isql" -q -bail -user "$user" "$1"; }

echo "== scale $scale: generating the origins" >&2
bench/gen/generate_origin.sh "$scale" "$work/healthy.fdb" >/dev/null
cp "$work/healthy.fdb" "$work/storm.fdb"
sql "$work/storm.fdb" 'UPDATE RelFormProdNutr SET Form_Id = Form_Id + 1000000;'
cp "$work/healthy.fdb" "$work/without.fdb"
sql "$work/without.fdb" 'DELETE FROM RelFormProdNutr;'
rows=$(printf 'SET HEADING OFF;\nSELECT COUNT(*) FROM RelFormProdNutr;\n' | "$isql" -q -user "$user" "$work/healthy.fdb" | awk 'NF { print $1; exit }')

# Converts one origin; prints "seconds peak_kB". Healthy and without must end
# with 0, the storm with 2 (errors counted: the refused rows).
convert() {
  local kind=$1 want=$2 dest=$work/destino.rv10db code=0 t
  rm -f "$dest"
  # The last run's files (60 MB of log in a storm) reach the disk before this
  # one starts, not during it.
  sync
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$program" "$work/$kind.fdb" "$dest" -auto -sair >/dev/null 2>"$work/stderr.txt" || code=$?
  if [ "$code" -ne "$want" ]; then
    echo "the $kind conversion ended with exit code $code (expected $want):" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  rm -f "$dest"
  tail -1 "$work/time.txt"
}

declare -A secs mem
for i in $(seq "$runs"); do
  for kind in healthy without storm; do
    want=0
    [ "$kind" = storm ] && want=2
    echo "   run $i: $kind" >&2
    read -r s m < <(convert "$kind" "$want")
    secs[$kind]+="$s "
    mem[$kind]+="$m "
  done
done
for kind in healthy storm without; do
  s=$(printf '%s\n' ${secs[$kind]} | median)
  m=$(printf '%s\n' ${mem[$kind]} | median)
  eval "${kind}_s=$s ${kind}_kb=$m"
done
logs=$(ls -l "$work/home/Documents/Calvorinde/temp" 2>/dev/null | awk '/ConvCalvorinde/ { printf "%s %.1f MB; ", $9, $5 / 1048576 }')

echo
echo "Medians of $runs runs on $(nproc) cores, scale $scale, RelFormProdNutr: $rows rows."
printf '%-9s %8s %9s\n' run wall_s peak_MB
for kind in healthy storm without; do
  eval "s=\$${kind}_s kb=\$${kind}_kb"
  awk -v k="$kind" -v s="$s" -v kb="$kb" 'BEGIN { printf "%-9s %8.2f %9.1f\n", k, s, kb / 1024 }'
done
awk -v n="$rows" -v h="$healthy_s" -v st="$storm_s" -v w="$without_s" -v hk="$healthy_kb" -v sk="$storm_kb" 'BEGIN {
  c = h - w; r = st - w
  printf "RelFormProdNutr copied:  %.2f s, %.1f us per row\n", c, 1e6 * c / n
  printf "RelFormProdNutr refused: %.2f s, %.1f us per row (%.1f x the copy)\n", r, 1e6 * r / n, r / c
  printf "Peak memory, storm - healthy: %.1f MB\n", (sk - hk) / 1024 }'
echo "Files of the last storm run: $logs"
