#!/usr/bin/env bash
# What the overall progress costs: the count of every table's rows on the
# origin, taken once at the start of a run for the progress weights, against
# the whole conversion of the same origin. The program prints the count's own
# duration on standard error with "-sair"; the run is timed from outside.
# Each figure is the median of RUNS runs (default 3).
#   bench/count_cost.sh            SCALE=1 RUNS=5 bench/count_cost.sh
# Uses the program already built at build/bin/ConvCalvorinde (PROGRAM= to change).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scale=${SCALE:-1}
runs=${RUNS:-3}
program=${PROGRAM:-$root/build/bin/ConvCalvorinde}
work=$root/build/bench-count
mkdir -p "$work/home"
export HOME=$work/home QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }

origin=$work/origin-$scale.fdb
echo "== scale $scale: generating the origin" >&2
bench/gen/generate_origin.sh "$scale" "$origin" >/dev/null
count_s=() run_s=() rows=0
for i in $(seq "$runs"); do
  dest=$work/destino.rv10db
  rm -f "$dest"
  echo "   run $i" >&2
  t0=$(now)
  code=0
  "$program" "$origin" "$dest" -auto -sair >/dev/null 2>"$work/stderr.txt" || code=$?
  t1=$(now)
  if [ "$code" -ne 0 ]; then
    echo "the conversion ended with exit code $code:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  # "Progresso: origem com 1.550.896 linhas, contadas em 0,41 s"
  line=$(grep -m1 '^Progresso: origem com ' "$work/stderr.txt")
  rows=$(echo "$line" | sed -E 's/^Progresso: origem com ([0-9.]+) linhas.*/\1/; s/\.//g')
  count_s+=("$(echo "$line" | sed -E 's/.* contadas em ([0-9]+),([0-9]+) s$/\1.\2/')")
  run_s+=("$(echo "$t1 - $t0" | bc -l)")
done
rm -f "$work/destino.rv10db"
c=$(printf '%s\n' "${count_s[@]}" | median)
r=$(printf '%s\n' "${run_s[@]}" | median)
echo
echo "Medians of $runs runs on $(nproc) cores; each run: ${count_s[*]} s counting of ${run_s[*]} s."
printf '%-6s %10s %10s %10s %8s\n' scale rows count_s run_s share
awk -v s="$scale" -v n="$rows" -v c="$c" -v r="$r" 'BEGIN { printf "%-6s %10d %10.2f %10.1f %7.1f%%\n", s, n, c, r, 100 * c / r }'
