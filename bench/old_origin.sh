#!/usr/bin/env bash
# The conversion of an origin that Firebird 2.5 wrote (on-disk structure 11.2)
# against the same rows in a file of this engine's structure (the old engine's
# own backup restored with gbak), in the same runs; both are read from their
# pages, as every local origin is. Prints the medians and their ratio, and the
# peak memory of the old file's run.
#   bench/old_origin.sh        RUNS=5 bench/old_origin.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${RUNS:-3}
name=${OLD_FILE:-grande-0.1}
work=$root/build/bench-old
export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-masterkey}

scripts/build.sh >/dev/null
rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }

gzip -dc "tests/data/old-files/$name.fdb.gz" >"$work/antiga.fdb"
gzip -dc "tests/data/old-files/$name.fbk.gz" >"$work/antiga.fbk"
gbak -c "$work/antiga.fbk" "$work/atual.fdb" >/dev/null

# Converts an origin into a fresh destination; prints the seconds and the peak memory in kB.
convert() {
  local dest=$work/destino.fdb t0 t1 code=0
  rm -f "$dest"
  t0=$(now)
  /usr/bin/time -f '%M' -o "$work/mem.txt" build/bin/ConvCalvorinde "$1" "$dest" -auto -sair >"$work/out.txt" 2>"$work/stderr.txt" || code=$?
  t1=$(now)
  if [ "$code" -ne 0 ]; then
    echo "the conversion of $1 ended with exit code $code:" >&2
    tail -n 20 "$work/out.txt" "$work/stderr.txt" >&2
    exit 1
  fi
  rm -f "$dest"
  echo "$(echo "$t1 - $t0" | bc -l) $(cat "$work/mem.txt")"
}

old_s=() new_s=() old_kb=()
for i in $(seq "$runs"); do
  read -r s kb < <(convert "$work/antiga.fdb"); old_s+=("$s"); old_kb+=("$kb")
  read -r s _ < <(convert "$work/atual.fdb"); new_s+=("$s")
done
old=$(printf '%s\n' "${old_s[@]}" | median)
new=$(printf '%s\n' "${new_s[@]}" | median)
kb=$(printf '%s\n' "${old_kb[@]}" | median)
rows=$(build/bin/LerBanco "$work/antiga.fdb" | awk -F'\t' '{ s += $2 } END { print s }')
printf '%s: %s rows, medians of %s runs\n' "$name" "$rows" "$runs"
printf '  from the old file (pages):    %6.1f s  %8.0f rows/s  peak %.1f MB\n' "$old" "$(echo "$rows / $old" | bc -l)" "$(echo "$kb / 1024" | bc -l)"
printf '  from its restored twin (12):  %6.1f s  %8.0f rows/s\n' "$new" "$(echo "$rows / $new" | bc -l)"
printf '  ratio old / twin: %.2f\n' "$(echo "$old / $new" | bc -l)"
