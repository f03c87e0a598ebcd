#!/usr/bin/env bash
# What the verification at the end of a run costs: the conversion of a
# generated origin timed from outside with its peak memory (/usr/bin/time -v),
# the verification's own duration as the program prints it on standard error
# with "-sair", and the same comparison alone (LerBanco --comparar on the two
# files) with its own peak memory. Medians of RUNS runs (default 3).
#   bench/proof_cost.sh            SCALES="0.1 1" RUNS=5 bench/proof_cost.sh
# Uses build/bin/ConvCalvorinde and build/bin/LerBanco (PROGRAM=, LERBANCO= to change).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scales=${SCALES:-0.1 1}
runs=${RUNS:-3}
program=${PROGRAM:-$root/build/bin/ConvCalvorinde}
lerbanco=${LERBANCO:-$root/build/bin/LerBanco}
work=$root/build/bench-proof
mkdir -p "$work/home"
export HOME=$work/home QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:23.45" in seconds; "Maximum resident set size (kbytes): 67584" in MB.
wall() { grep 'Elapsed (wall clock)' "$1" | awk -F': ' '{ n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }'; }
peak() { grep 'Maximum resident set size' "$1" | awk -F': ' '{ printf "%.1f\n", $2 / 1024 }'; }

report=()
for scale in $scales; do
  origin=$work/origin-$scale.fdb
  echo "== scale $scale: generating the origin" >&2
  bench/gen/generate_origin.sh "$scale" "$origin" >/dev/null
  conv_s=() proof_s=() conv_mb=() alone_s=() alone_mb=() rows=0
  for i in $(seq "$runs"); do
    dest=$work/destino.rv10db
    rm -f "$dest"
    echo "   run $i" >&2
    code=0
    /usr/bin/time -v -o "$work/time.txt" "$program" "$origin" "$dest" -auto -sair >/dev/null 2>"$work/stderr.txt" || code=$?
    if [ "$code" -ne 0 ]; then
      echo "the conversion ended with exit code $code:" >&2
      cat "$work/stderr.txt" >&2
      exit 1
    fi
    # "Progresso: conferência de 1.550.896 linhas do destino em 1,84 s"
    line=$(grep -m1 '^Progresso: conferência de .* linhas do destino em ' "$work/stderr.txt")
    rows=$(echo "$line" | sed -E 's/^Progresso: conferência de ([0-9.]+) linhas.*/\1/; s/\.//g')
    proof_s+=("$(echo "$line" | sed -E 's/.* em ([0-9]+),([0-9]+) s$/\1.\2/')")
    conv_s+=("$(wall "$work/time.txt")")
    conv_mb+=("$(peak "$work/time.txt")")
    code=0
    /usr/bin/time -v -o "$work/time.txt" "$lerbanco" --comparar "$origin" "$dest" >"$work/compare.txt" || code=$?
    if [ "$code" -ne 0 ]; then
      echo "LerBanco --comparar ended with exit code $code:" >&2
      cat "$work/compare.txt" >&2
      exit 1
    fi
    alone_s+=("$(wall "$work/time.txt")")
    alone_mb+=("$(peak "$work/time.txt")")
  done
  rm -f "$work/destino.rv10db"
  c=$(printf '%s\n' "${conv_s[@]}" | median)
  p=$(printf '%s\n' "${proof_s[@]}" | median)
  m=$(printf '%s\n' "${conv_mb[@]}" | median)
  a=$(printf '%s\n' "${alone_s[@]}" | median)
  am=$(printf '%s\n' "${alone_mb[@]}" | median)
  echo "scale $scale, each run: conversion ${conv_s[*]} s, of which verification ${proof_s[*]} s;" \
       "peak ${conv_mb[*]} MB; comparison alone ${alone_s[*]} s, peak ${alone_mb[*]} MB" >&2
  report+=("$(awk -v s="$scale" -v n="$rows" -v c="$c" -v p="$p" -v m="$m" -v a="$a" -v am="$am" \
    'BEGIN { printf "%-6s %10d %9.1f %9.2f %8.1f%% %9.1f %9.2f %9.1f", s, n, c, p, 100 * p / (c - p), m, a, am }')")
done
echo
echo "Medians of $runs runs on $(nproc) cores. verify_s: the verification inside the run; share: verify_s against"
echo "the rest of the run; alone: LerBanco --comparar on the same two files, its own time and peak memory."
printf '%-6s %10s %9s %9s %9s %9s %9s %9s\n' scale rows conv_s verify_s share peak_MB alone_s alone_MB
printf '%s\n' "${report[@]}"
