#!/usr/bin/env bash
# The window's answer to "Parar" while a run copies: the real window on a
# display of its own (Xvfb), a click every twentieth of a second through the event
# queue, as the display server delivers the user's; prints the median and the
# slowest answer (the confirmation asked) in milliseconds. The origin is the
# benchmark's generated one at SCALE (default 1); the last answer stops the run
# in its largest table.
#   bench/parar.sh        SCALE=0.1 bench/parar.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scale=${SCALE:-1}
work=$root/build/bench

scripts/build.sh >/dev/null
mkdir -p "$work"
origin=$work/origin-$scale.fdb
if [ ! -f "$origin" ]; then
  echo "== scale $scale: generating the origin" >&2
  bench/gen/generate_origin.sh "$scale" "$origin" >/dev/null
fi
CONV_ANSWER_ORIGIN=$origin build/bin/ui_xvfb_tests --gtest_filter='*AClickOnPararIsAnswered*' >"$work/parar.txt" 2>&1 || {
  cat "$work/parar.txt" >&2
  exit 1
}
echo "scale $scale, $(nproc) cores:"
grep '^parar_answer_ms' "$work/parar.txt"
