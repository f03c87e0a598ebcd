#!/usr/bin/env bash
# The throughput and memory benchmark. For each scale (default 0.1, 1 and 3):
#  1. generates an origin (bench/gen/generate_origin.sh);
#  2. converts it with the real program ("-auto -sair"), through its window on
#     Qt's minimal platform (drawn for no screen), timing the whole run, and
#     reads the longest wait of the window's event loop during the run and the
#     peak resident memory (the program's measuring aid);
#  3. times the engine's own INSERT ... SELECT of the same rows (bench/engine_limit.sh),
#     with the file's usual settings and, as the conversion copies, in bulk
#     write mode (forced writes off, no space reserve);
#  4. times the general table copier kept beside the project on the tables it can
#     copy (bench/peer_copier.sh), and the conversion of an origin holding those
#     tables' rows alone; if the copier cannot be built, the benchmark says so.
# Each is run RUNS times (default 3), interleaved; the figures printed are medians,
# followed by the rows per second across scales and the memory from the smallest
# scale to the largest.
#   bench/run.sh            SCALES="0.1 1" RUNS=3 bench/run.sh      MODE=server bench/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# MODE=server: the origin read from a server against the same file here (bench/server_origin.sh).
if [ "${MODE:-}" = server ]; then exec bench/server_origin.sh; fi
scales=${SCALES:-0.1 1 3}
runs=${RUNS:-3}
work=$root/build/bench
isql=${ISQL_FB:-isql-fb}
user=${ISC_USER:-SYSDBA}

scripts/build.sh >/dev/null
mkdir -p "$work/home"
export HOME=$work/home QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }

tables="Emp Cli Forn GrpNutr GrpProd Usr CliCont Prod Nutr IcpGrpProd Form RelCliProd RelProdNutr RelFormNutr RelFormProd RelFormProdNutr"
row_count() {
  local sum="0" t
  for t in $tables; do sum="$sum + (SELECT COUNT(*) FROM $t)"; done
  printf 'SET HEADING OFF;\nSELECT %s FROM RDB$DATABASE;\n' "$sum" | "$isql" -q -user "$user" "$1" | awk 'NF { print $1; exit }'
}

# Converts an origin into a fresh destination, headless; prints the seconds.
convert() {
  local dest=$work/destino.rv10db t0 t1 code=0
  rm -f "$dest"
  t0=$(now)
  # The window, so that its event loop is there to be measured: "-sair" with
  # the offscreen platform, or none, runs with no window at all.
  QT_QPA_PLATFORM=minimal CONV_EVENTLOOP_PROBE=$work/probe.txt build/bin/ConvCalvorinde "$1" "$dest" -auto -sair \
    >/dev/null 2>"$work/stderr.txt" || code=$?
  t1=$(now)
  # 0: no error; 2 would mean errors were counted, which a generated origin never has.
  if [ "$code" -ne 0 ]; then
    echo "the conversion ended with exit code $code:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  rm -f "$dest"
  echo "$t1 - $t0" | bc -l
}

report=() peer_report=() speeds=() peaks=()
peer_ok=1
bench/peer_copier.sh build || peer_ok=0
for scale in $scales; do
  origin=$work/origin-$scale.fdb
  echo "== scale $scale: generating the origin" >&2
  bench/gen/generate_origin.sh "$scale" "$origin" >/dev/null
  rows=$(row_count "$origin")
  conv_times=() engine_times=() bulk_times=() rss=() waits=() peer_times=() same_times=()
  if [ "$peer_ok" = 1 ]; then
    bench/peer_copier.sh prepare "$origin" "$work/peer-origin-$scale.fdb" || peer_ok=0
    # The conversion of the copier's tables alone: the same origin without the
    # rows of the two tables the copier cannot copy (no other table refers to them).
    same=$work/origin-same-$scale.fdb
    cp "$origin" "$same"
    printf 'DELETE FROM RelFormProd;\nDELETE FROM Usr;\nCOMMIT;\n' | "$isql" -q -bail -user "$user" "$same"
  fi
  for i in $(seq "$runs"); do
    echo "   run $i: conversion" >&2
    conv_times+=("$(convert "$origin")")
    rss+=("$(awk '/^peak_rss_kb/ { print $2 }' "$work/probe.txt")")
    waits+=("$(awk '/^longest_wait_ms/ { print $2 }' "$work/probe.txt")")
    echo "   run $i: engine INSERT ... SELECT" >&2
    engine_times+=("$(bench/engine_limit.sh "$origin" "$work/engine-$scale.fdb")")
    rm -f "$work/engine-$scale.fdb"
    echo "   run $i: engine INSERT ... SELECT, bulk write mode" >&2
    bulk_times+=("$(WRITE_MODE=bulk bench/engine_limit.sh "$origin" "$work/engine-$scale.fdb")")
    rm -f "$work/engine-$scale.fdb"
    if [ "$peer_ok" = 1 ]; then
      echo "   run $i: general table copier" >&2
      if t=$(bench/peer_copier.sh run "$work/peer-origin-$scale.fdb" "$work/peer-$scale.fdb"); then
        peer_times+=("$t")
      else
        peer_ok=0
      fi
      rm -f "$work/peer-$scale.fdb"
      echo "   run $i: conversion of the copier's tables" >&2
      same_times+=("$(convert "$same")")
    fi
  done
  c=$(printf '%s\n' "${conv_times[@]}" | median)
  e=$(printf '%s\n' "${engine_times[@]}" | median)
  a=$(printf '%s\n' "${bulk_times[@]}" | median)
  m=$(printf '%s\n' "${rss[@]}" | median)
  w=$(printf '%s\n' "${waits[@]}" | median)
  wmax=$(printf '%s\n' "${waits[@]}" | sort -g | tail -1)
  report+=("$(awk -v s="$scale" -v r="$rows" -v c="$c" -v e="$e" -v a="$a" -v m="$m" -v w="$w" -v wm="$wmax" 'BEGIN {
    printf "%-6s %10d %10.1f %10.0f %10.1f %10.0f %7.2f %10.1f %7.2f %10.1f %8d %8d", s, r, c, r / c, e, r / e, c / e, a, c / a, m / 1024, w, wm }')")
  echo "   medians: ${report[-1]}" >&2
  speeds+=("$(awk -v r="$rows" -v c="$c" 'BEGIN { printf "%.0f", r / c }')")
  peaks+=("$m")
  if [ "$peer_ok" = 1 ] && [ "${#peer_times[@]}" -eq "$runs" ]; then
    p=$(printf '%s\n' "${peer_times[@]}" | median)
    q=$(printf '%s\n' "${same_times[@]}" | median)
    peer_report+=("$(awk -v s="$scale" -v r="$(bench/peer_copier.sh rows "$origin")" -v p="$p" -v q="$q" -v c="$c" -v e="$e" 'BEGIN {
      printf "%-6s %10d %10.1f %10.1f %10.2f %10.1f %10.2f %10.2f", s, r, p, q, q / p, c, c / p, p / e }')")
    echo "   copier: ${peer_report[-1]}" >&2
  fi
done

echo
echo "Medians of $runs runs on $(nproc) cores."
# ratio: against the engine with the file's usual settings; ratio_bulk: against
# the engine in bulk write mode (forced writes off, no space reserve), as the
# conversion copies its tables.
printf '%-6s %10s %10s %10s %10s %10s %7s %10s %7s %10s %8s %8s\n' scale rows conv_s conv_rows/s engine_s engine_r/s ratio engine_bulk ratio_bulk peak_MB wait_ms wait_max
printf '%s\n' "${report[@]}"

echo
if [ "${#peer_report[@]}" -gt 0 ]; then
  echo "The general table copier (its rows: every table but Usr and RelFormProd), same runs;"
  echo "conv_same_s: the conversion of an origin holding those tables' rows alone:"
  printf '%-6s %10s %10s %10s %10s %10s %10s %10s\n' scale peer_rows peer_s conv_same_s same/peer conv_s conv/peer peer/engine
  printf '%s\n' "${peer_report[@]}"
else
  echo "The general table copier could not be built or run here: no figure for it (see above)."
fi

echo
printf '%s\n' "${speeds[@]}" | awk -v sc="$scales" 'BEGIN { n = split(sc, s, " ") }
  { v[NR] = $1; if (NR == 1 || $1 < lo) lo = $1; if (NR == 1 || $1 > hi) hi = $1 }
  END { line = "Conversion rows/s by scale:"; for (i = 1; i <= NR; i++) line = line sprintf(" %s: %d", s[i], v[i]);
        print line; printf "spread (max - min) / max: %.1f%%\n", 100 * (hi - lo) / hi }'
printf '%s\n' "${peaks[@]}" | awk 'NR == 1 { first = $1 } { last = $1; if ($1 > hi) hi = $1 }
  END { printf "Peak resident memory: %.1f MB at the smallest scale, %.1f MB at the largest, highest %.1f MB\n", first / 1024, last / 1024, hi / 1024 }'
