#!/usr/bin/env bash
# The whole test suite from a fresh machine: dependencies, build, every test;
# then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), and a minute of fuzzing the update-list decoder (build-fuzz/).
# A failing stage does not hide the ones after it; any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
failed=()

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
rc=0
ctest --test-dir build -j2 --output-on-failure --timeout 300 2>&1 | tee build/ctest.log || rc=$?
[ "$rc" -eq 0 ] || failed+=("tests")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
# No leak check: at exit, memory is still held on purpose by the client
# library (loaded once, never unloaded: the embedded engine does not survive
# it) and by threads of Qt's platform plugins that are not ours to join, and
# which of those LeakSanitizer sees varies from one machine to the next.
# Every other error of either sanitizer ends the process and fails its test.
rc=0
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j2 --output-on-failure --timeout 600 2>&1 | tee build-asan/ctest.log || rc=$?
[ "$rc" -eq 0 ] || failed+=("tests under the sanitizers")

fuzz_failed=0
bash tests/fuzz/run.sh 60 || { failed+=("fuzzing"); fuzz_failed=1; }

# One closing line for all stages: both suites' counts, the fuzzing run as one more.
read -r passed failures < <(grep -h "tests failed out of" build/ctest.log build-asan/ctest.log |
  sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' |
  awk -v ff="$fuzz_failed" '{ f += $1; t += $2 } END { print t - f + 1 - ff, f + ff }') || true

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  echo "${passed:-0} passed, ${failures:-1} failed"
  exit 1
fi
echo "${passed} passed, ${failures} failed"
