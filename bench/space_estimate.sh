#!/usr/bin/env bash
# How close the pre-flight estimate of the new database's size comes to the
# real size: for the bundled sample and generated origins at several scales,
# the estimate the room check compares with the disk's free space (printed by
# the space_estimate program, the same code), the size of the database the
# program then really makes, and their ratio. The estimate must never be
# above the real size, or a conversion that fits would be refused.
#   bench/space_estimate.sh            SCALES="0.1 1 3" bench/space_estimate.sh
# Builds the program, the databases and space_estimate in build/ if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scales=${SCALES:-0.1 0.3 1}
work=$root/build/bench-space
mkdir -p "$work/home"
export HOME=$work/home QT_QPA_PLATFORM=offscreen
cmake --build build -j2 --target ConvCalvorinde databases space_estimate >/dev/null
program=$root/build/bin/ConvCalvorinde
structure=$root/build/DB/Calvorinde_Limpo.fdb

printf '%-8s %10s %12s %12s %12s %8s\n' origin rows estimate_MB real_MB real-est_MB ratio
over=0
measure() {  # name origin
  local name=$1 origin=$2 dest=$work/destino.rv10db code=0
  rm -f "$dest"
  # "estimate <bytes> structure <bytes> free <bytes> rows <bytes> records <n>"
  read -r _ estimate _ _ _ _ _ _ _ records < <(build/bin/space_estimate "$structure" "$origin")
  "$program" "$origin" "$dest" -auto -sair >/dev/null 2>"$work/stderr.txt" || code=$?
  # The sample holds one contact whose client is gone, on purpose: exit code 2.
  if [ ! -f "$dest" ] || { [ "$code" -ne 0 ] && [ "$code" -ne 2 ]; }; then
    echo "the conversion of $name ended with exit code $code:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  local real
  real=$(stat -c %s "$dest")
  awk -v n="$name" -v r="$records" -v e="$estimate" -v s="$real" 'BEGIN {
    printf "%-8s %10d %12.1f %12.1f %12.1f %8.3f\n", n, r, e / 1048576, s / 1048576, (s - e) / 1048576, e / s }'
  [ "$estimate" -le "$real" ] || over=1
  rm -f "$dest"
}

measure sample "$root/build/DB/Exemplo_Ravelmont.fdb"
for scale in $scales; do
  origin=$work/origin-$scale.fdb
  [ -f "$origin" ] || bench/gen/generate_origin.sh "$scale" "$origin" >/dev/null
  measure "$scale" "$origin"
done
if [ "$over" -ne 0 ]; then
  echo "the estimate is above the real size for some origin: a conversion that fits would be refused" >&2
  exit 1
fi
