#!/usr/bin/env bash
# The conversion of a scale-1 origin read from a Firebird server on this
# machine (a server of the benchmark's own on 127.0.0.1, started as the tests
# start theirs: tests/support/fbserver.sh) against the same origin as a local
# file, in the same runs, interleaved. Prints the medians and their ratio;
# the target is a ratio of at most 1.3.
#   bench/server_origin.sh        SCALE=0.1 RUNS=5 bench/server_origin.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${RUNS:-3}
scale=${SCALE:-1}
work=$root/build/bench-server

scripts/build.sh >/dev/null
rm -rf "$work"
mkdir -p "$work/home" "$work/server"
export HOME=$work/home QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A password of this run only, never printed; the server and the runs from
# it get it through the environment.
password=$(head -c 12 /dev/urandom | base64 | tr -d '/+=')
port=
for _ in $(seq 50); do
  p=$((20000 + RANDOM % 40000))
  if ! listening "$p"; then port=$p; break; fi
done
[ -n "$port" ] || { echo "no free port found" >&2; exit 1; }

echo "== starting the server on 127.0.0.1:$port" >&2
FB_SYSDBA_PASSWORD=$password tests/support/fbserver.sh "$work/server" "$port" "$$" >"$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 300); do listening "$port" && break; kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
listening "$port" || { echo "the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

echo "== scale $scale: generating the origin" >&2
local_origin=$work/origem.fdb
bench/gen/generate_origin.sh "$scale" "$local_origin" >/dev/null
cp "$local_origin" "$work/server/data/origem.fdb"
server_origin=127.0.0.1/$port:$work/server/data/origem.fdb

# Converts an origin into a fresh destination; prints the seconds.
convert() {
  local dest=$work/destino.rv10db t0 t1 code=0
  rm -f "$dest"
  t0=$(now)
  ISC_PASSWORD=$password build/bin/ConvCalvorinde "$1" "$dest" -auto -sair >"$work/out.txt" 2>"$work/stderr.txt" || code=$?
  t1=$(now)
  # A generated origin has no row to refuse: anything but 0 is a failure.
  if [ "$code" -ne 0 ]; then
    echo "the conversion of $1 ended with exit code $code:" >&2
    tail -n 20 "$work/out.txt" "$work/stderr.txt" >&2
    exit 1
  fi
  rm -f "$dest"
  echo "$t1 - $t0" | bc -l
}

here_s=() there_s=()
for i in $(seq "$runs"); do
  echo "   run $i: local file" >&2
  here_s+=("$(convert "$local_origin")")
  echo "   run $i: server" >&2
  there_s+=("$(convert "$server_origin")")
done
here=$(printf '%s\n' "${here_s[@]}" | median)
there=$(printf '%s\n' "${there_s[@]}" | median)
ratio=$(echo "$there / $here" | bc -l)
printf 'scale %s, medians of %s runs on %s cores\n' "$scale" "$runs" "$(nproc)"
printf '  local file: %6.1f s   (runs: %s)\n' "$here" "$(printf '%.1f ' "${here_s[@]}")"
printf '  server:     %6.1f s   (runs: %s)\n' "$there" "$(printf '%.1f ' "${there_s[@]}")"
printf '  ratio server / local file: %.2f (target: at most 1.30)\n' "$ratio"
