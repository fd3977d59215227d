#!/usr/bin/env bash
# Builds the update-list fuzz target with clang into build-fuzz/ and runs it
# for SECONDS (60 unless told), starting from the committed seed corpus.
# New inputs go to build-fuzz/corpus, so the committed one stays as it is;
# a crash leaves its input in build-fuzz/ and fails this script.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2
mkdir -p build-fuzz/corpus
# Each input is decoded in microseconds: a second on one is a hang.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  timeout -s KILL $((seconds + 120)) \
  build-fuzz/fuzz_update_list build-fuzz/corpus tests/fuzz/corpus \
    -max_total_time="$seconds" -timeout=1 -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1
