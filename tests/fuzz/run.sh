#!/usr/bin/env bash
# Builds the update-list fuzz target with clang into build-fuzz/ (or the
# folder FUZZ_BUILD names, relative to the repository) and runs it for
# SECONDS (60 unless told), starting from the committed seed corpus.
# New inputs go to build-fuzz/corpus, so the committed one stays as it is;
# a failing input is left in build-fuzz/ and fails this script. The fuzzer's
# own chatter goes to build-fuzz/fuzz.log; its end is shown here.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
out=${FUZZ_BUILD:-build-fuzz}
cmake -S tests/fuzz -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j2
mkdir -p "$out"/corpus
rc=0
# Each input is decoded in microseconds: a second on one is a hang.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  timeout -s KILL $((seconds + 120)) \
  "$out"/fuzz_update_list "$out"/corpus tests/fuzz/corpus \
    -max_total_time="$seconds" -timeout=1 -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix="$out"/ -print_final_stats=1 >"$out"/fuzz.log 2>&1 || rc=$?
if [ "$rc" -ne 0 ]; then
  tail -n 60 "$out"/fuzz.log >&2
  echo "fuzzing the update list failed (exit $rc); the input is in $out/" >&2
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$out"/fuzz.log
echo "fuzzing the update list: no failure in $seconds s"
