#!/usr/bin/env bash
# Builds the page reader's fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build/fuzz and runs them.
#
#   tests/fuzz/run.sh [SECONDS]          each target for SECONDS (default 60), both at once;
#                                        exits non-zero on a finding (CI runs this)
#   tests/fuzz/run.sh coverage           lines and branches of src/ods that the kept
#                                        corpora reach, with clang's source-based coverage
#
# Needs only what scripts/setup.sh installs. A finding is left in
# build/fuzz/findings/ (crash-*, timeout-*, oom-*, leak-*); README.md says how it
# becomes a regression test.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
# FUZZ_OUT: another folder for the build, seeds, corpora and findings (a long run's own).
out=${FUZZ_OUT:-$root/build/fuzz}
mode=${1:-60}

for tool in clang++ gzip gbak; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing; run scripts/setup.sh" >&2; exit 1; }
done

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

build() {  # build dir, extra cmake options
  local dir=$1
  shift
  cmake -S tests/fuzz -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j2 >/dev/null
}

# The seeds: one file of each structure for the page patches (their order is
# fuzzpatch::SeedNames()), three files for the whole-file target (cut at 1 MB, the
# largest input it takes).
seeds() {
  mkdir -p "$out/seeds"
  local name
  for name in historia-fb15-1024 historia-fb21-4096 dialeto1; do
    [ -s "$out/seeds/$name.fdb" ] || gzip -dc "tests/data/old-files/$name.fdb.gz" >"$out/seeds/$name.fdb"
  done
  for name in historia-12 dialeto1-12; do
    [ -s "$out/seeds/$name.fdb" ] || gzip -dc "tests/data/fuzz/seeds/$name.fdb.gz" >"$out/seeds/$name.fdb"
  done
  export ODS_FUZZ_SEEDS=$out/seeds/historia-fb15-1024.fdb:$out/seeds/historia-fb21-4096.fdb:$out/seeds/historia-12.fdb
  mkdir -p "$out/corpus-whole" "$out/corpus-patch"
  for name in dialeto1 dialeto1-12 historia-12; do
    [ -e "$out/corpus-whole/$name.fdb" ] || cp "$out/seeds/$name.fdb" "$out/corpus-whole/"
  done
  # A page-patch input per seed with no patch, and one per seed and page kind.
  local s k
  for s in 0 1 2; do
    printf "\\x0$s" >"$out/corpus-patch/seed$s"
    for k in 0 1 2 3 4 5 6 7 8 9 10 11; do
      printf "\\x0$s\\x$(printf %02x "$k")\\x01\\x00\\x01\\x10\\x01\\x00\\xff" >"$out/corpus-patch/seed$s-kind$k"
    done
  done
}

# The page-patch findings kept in the repository run first, under the sanitizers.
regressions() {
  local f inputs=()
  for f in tests/data/fuzz/findings/*.patch; do [ -e "$f" ] && inputs+=("$f"); done
  [ "${#inputs[@]}" -eq 0 ] && return 0
  if ! "$out/PagePatchFuzz" "${common[@]}" "${inputs[@]}" >"$out/regressions.log" 2>&1; then
    echo "fuzz: a kept finding fails again:" >&2
    tail -n 40 "$out/regressions.log" >&2
    exit 1
  fi
}

# Each target in a scratch folder of its own, cleaned at the end.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ODS_FUZZ_TMP=$scratch
# libFuzzer: 10 s or 2 GB for one input is a finding; no leak hunting (the
# reader holds its caches until exit, and a leak is not the question here).
common=(-timeout=10 -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1)

if [ "$mode" = coverage ]; then
  build "$out/coverage-build" -DODS_FUZZ_COVERAGE=ON
  seeds
  rm -f "$out"/*.profraw
  LLVM_PROFILE_FILE=$out/whole.profraw "$out/coverage-build/WholeFileFuzz" -runs=0 "${common[@]}" "$out/corpus-whole" >/dev/null 2>&1
  LLVM_PROFILE_FILE=$out/patch.profraw "$out/coverage-build/PagePatchFuzz" -runs=0 "${common[@]}" "$out/corpus-patch" >/dev/null 2>&1
  llvm-profdata-14 merge -o "$out/whole.profdata" "$out/whole.profraw"
  llvm-profdata-14 merge -o "$out/patch.profdata" "$out/patch.profraw"
  llvm-profdata-14 merge -o "$out/fuzz.profdata" "$out/whole.profraw" "$out/patch.profraw"
  # src/ods alone: base and the harness are not what is measured.
  filter=(-ignore-filename-regex='(src/base/|tests/fuzz/|/usr/)')
  echo "columns: regions, missed, cover; functions, missed, cover; lines, missed, cover; branches, missed, cover"
  for t in WholeFileFuzz:whole PagePatchFuzz:patch; do
    echo "== ${t%%:*}"
    llvm-cov-14 report "$out/coverage-build/${t%%:*}" -instr-profile="$out/${t##*:}.profdata" "${filter[@]}" | tail -n 1
  done
  echo "== both, per file of src/ods"
  llvm-cov-14 report "$out/coverage-build/WholeFileFuzz" -instr-profile="$out/fuzz.profdata" "${filter[@]}"
  exit 0
fi

seconds=$mode
build "$out"
mkdir -p "$out/findings"
seeds
regressions

run() {  # target, corpus, extra options
  local target=$1 corpus=$2
  shift 2
  "$out/$target" -max_total_time="$seconds" "${common[@]}" -artifact_prefix="$out/findings/$target-" "$@" \
    "$out/$corpus" >"$out/$target.log" 2>&1
}
start=$(date +%s)
status=0
run WholeFileFuzz corpus-whole -max_len=1048576 -dict=tests/fuzz/ods.dict &
whole=$!
run PagePatchFuzz corpus-patch -max_len=512 -len_control=0 &
patch=$!
wait "$whole" || status=1
wait "$patch" || status=1
for t in WholeFileFuzz PagePatchFuzz; do
  echo "fuzz: $t: $(grep -E '^stat::number_of_executed_units' "$out/$t.log" | awk '{print $2}') runs," \
    "$(grep -E '^stat::average_exec_per_sec' "$out/$t.log" | awk '{print $2}') per second," \
    "$(grep -Eo 'cov: [0-9]+' "$out/$t.log" | tail -n 1) edges"
done
echo "fuzz: $(( $(date +%s) - start )) s"
if [ "$status" -ne 0 ]; then
  echo "fuzz: a finding; the input is in build/fuzz/findings/, the report in build/fuzz/*.log" >&2
  for t in WholeFileFuzz PagePatchFuzz; do grep -E -A30 'ERROR|finding:|SUMMARY' "$out/$t.log" | head -n 60 >&2 || true; done
  exit 1
fi
