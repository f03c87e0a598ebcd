#!/usr/bin/env bash
# The conversion on one core and on two, beside the engine's own INSERT ... SELECT
# of the same rows in bulk write mode (bench/engine_limit.sh), for each shape:
#   a scale of the generated origin (bench/gen/generate_origin.sh), or
#   one-table: a million RelFormProdNutr rows and next to nothing else
#              (bench/gen/generate_one_table.sh), where the general copier in
#              ../shared/peers is timed too (bench/peer_copier.sh).
# Each conversion is timed whole (wall, CPU, peak memory) the usual way (tables
# at once, a writer beside the reading), the single-core way (CONV_UM_NUCLEO=1),
# and, when BEFORE names another build's program, with that one. RUNS times each
# (default 3), interleaved; the figures printed are medians.
#   bench/cores.sh                 SHAPES="1 10 one-table" RUNS=3 BEFORE=/path/ConvCalvorinde bench/cores.sh
# ORIGINS names a folder where generated origins are kept between calls.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
shapes=${SHAPES:-1 one-table}
runs=${RUNS:-3}
work=$root/build/bench-cores
origins=${ORIGINS:-$work}
program=${PROGRAM:-$root/build/bin/ConvCalvorinde}
isql=${ISQL_FB:-isql-fb}
user=${ISC_USER:-SYSDBA}

[ -n "${PROGRAM:-}" ] || scripts/build.sh >/dev/null
mkdir -p "$work/home" "$origins"
export HOME=$work/home

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

origin_of() { # shape -> origin file, generated once
  local f=$origins/origin-$1.fdb
  if [ ! -f "$f" ]; then
    echo "== $1: generating the origin" >&2
    if [ "$1" = one-table ]; then bench/gen/generate_one_table.sh "$f" >/dev/null; else bench/gen/generate_origin.sh "$1" "$f" >/dev/null; fi
  fi
  echo "$f"
}

# One conversion, unattended with no window; prints "wall cpu peak_MB".
convert() { # program origin [env...]
  local prog=$1 origin=$2 dest=$work/destino.rv10db
  shift 2
  rm -f "$dest"
  env QT_QPA_PLATFORM=offscreen "$@" /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" \
    "$prog" "$origin" "$dest" -auto -sair >/dev/null 2>"$work/stderr.txt" || {
    echo "the conversion ended with an error:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  }
  rm -f "$dest"
  awk '{ printf "%.2f %.2f %.1f\n", $1, $2 + $3, $4 / 1024 }' "$work/time.txt"
}

declare -A figures
ways=("two_cores" "one_core")
[ -n "${BEFORE:-}" ] && ways=("before" "${ways[@]}")
peer_ok=1
bench/peer_copier.sh build >/dev/null 2>&1 || peer_ok=0
for shape in $shapes; do
  origin=$(origin_of "$shape")
  [ "$shape" = one-table ] && [ "$peer_ok" = 1 ] && bench/peer_copier.sh prepare "$origin" "$work/peer-origin.fdb" >/dev/null 2>&1 || true
  for i in $(seq "$runs"); do
    echo "== $shape, run $i" >&2
    figures[$shape,engine]+="$(WRITE_MODE=bulk bench/engine_limit.sh "$origin" "$work/engine.fdb") "
    rm -f "$work/engine.fdb"
    for way in "${ways[@]}"; do
      case $way in
        before) f=$(convert "$BEFORE" "$origin") ;;
        one_core) f=$(convert "$program" "$origin" CONV_UM_NUCLEO=1) ;;
        two_cores) f=$(convert "$program" "$origin") ;;
      esac
      figures[$shape,$way]+="$f;"
    done
    if [ "$shape" = one-table ] && [ "$peer_ok" = 1 ] && [ -f "$work/peer-origin.fdb" ]; then
      figures[$shape,peer]+="$(bench/peer_copier.sh run "$work/peer-origin.fdb" "$work/peer.fdb") "
      rm -f "$work/peer.fdb"
    fi
  done
done

echo
echo "Medians of $runs runs on $(nproc) cores. engine: INSERT ... SELECT in bulk write mode, one table after another."
printf '%-10s %-10s %9s %9s %8s %9s %9s\n' shape way wall_s cpu_s peak_MB cpu/wall wall/engine
for shape in $shapes; do
  e=$(tr ' ' '\n' <<<"${figures[$shape,engine]}" | grep . | median)
  printf '%-10s %-10s %9.2f %9s %8s %9s %9.2f\n' "$shape" engine "$e" - - - 1
  for way in "${ways[@]}"; do
    runs_of=$(tr ';' '\n' <<<"${figures[$shape,$way]}" | grep .)
    w=$(awk '{ print $1 }' <<<"$runs_of" | median)
    c=$(awk '{ print $2 }' <<<"$runs_of" | median)
    m=$(awk '{ print $3 }' <<<"$runs_of" | median)
    awk -v s="$shape" -v way="$way" -v w="$w" -v c="$c" -v m="$m" -v e="$e" \
      'BEGIN { printf "%-10s %-10s %9.2f %9.2f %8.1f %9.2f %9.2f\n", s, way, w, c, m, c / w, w / e }'
  done
  if [ -n "${figures[$shape,peer]:-}" ]; then
    p=$(tr ' ' '\n' <<<"${figures[$shape,peer]}" | grep . | median)
    printf '%-10s %-10s %9.2f %9s %8s %9s %9.2f   (the general copier: its tables only)\n' "$shape" peer "$p" - - - \
      "$(echo "$p / $e" | bc -l)"
  fi
done
