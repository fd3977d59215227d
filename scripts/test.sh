#!/usr/bin/env bash
# The whole test suite from a fresh machine: dependencies, build, every test;
# then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), a minute of fuzzing the update-list decoder (build-fuzz/),
# and the Windows builds with their end-to-end tests under Wine, 64-bit and
# 32-bit (build-win-*/), and the users' zip checked to be reproducible.
# A failing stage does not hide the ones after it; any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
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

# Windows: both Sorvik.exe builds (x86 for the product, x64 for Wine; Qt is
# built or unpacked once per machine and cached) and the users' zip; the x64
# build's end-to-end tests under Wine, the x86 build's under 32-bit Wine in
# emulation; and the zip made again from a second build in another folder,
# which must be the same bytes. A failed build counts as one failure.
win_passed=0 win_failed=0
# count_stage NAME LOG PATTERN : adds the "N passed, N failed" line of a stage's log.
count_stage() {
  local p f
  if read -r p f < <(sed -nE "s/^$3: ([0-9]+) passed, ([0-9]+) failed\$/\1 \2/p" "$2"); then
    win_passed=$((win_passed + p)); win_failed=$((win_failed + f))
  else
    win_failed=$((win_failed + 1))
  fi
  [ "${f:-1}" -eq 0 ] || failed+=("$1")
}
mkdir -p build-win-x64 build-win-x86
if bash scripts/build-windows.sh; then
  MAKE_CACHE=build/tests/sorvik_make_cache bash tests/wine/run.sh 2>&1 | tee build-win-x64/wine-tests.log || true
  count_stage "Wine tests" build-win-x64/wine-tests.log "Wine tests"
  MAKE_CACHE=build/tests/sorvik_make_cache bash tests/wine32/run.sh 2>&1 | tee build-win-x86/wine32-tests.log || true
  count_stage "Wine32 tests" build-win-x86/wine32-tests.log "Wine32 tests"
  zip=$(ls dist/Sorvik-*-windows-x86.zip)
  rm -rf build-repro
  if SORVIK_WIN_BUILDS=$PWD/build-repro bash scripts/build-windows.sh x86 >build-win-x86/repro.log 2>&1 &&
    cmp "$zip" "build-repro/dist/${zip##*/}"; then
    echo "windows.zip_reproducible: ok ($(sha256sum "$zip" | cut -d' ' -f1))"
    win_passed=$((win_passed + 1))
  else
    echo "windows.zip_reproducible: FAILED (see build-win-x86/repro.log)"
    win_failed=$((win_failed + 1)); failed+=("reproducible zip")
  fi
else
  failed+=("Windows build")
  win_failed=1
fi

# One closing line for all stages: both suites' counts, the fuzzing run as one more,
# the Windows stage's.
read -r passed failures < <(grep -h "tests failed out of" build/ctest.log build-asan/ctest.log |
  sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' |
  awk -v ff="$fuzz_failed" -v wp="$win_passed" -v wf="$win_failed" \
    '{ f += $1; t += $2 } END { print t - f + 1 - ff + wp, f + ff + wf }') || true

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  echo "${passed:-0} passed, ${failures:-1} failed"
  exit 1
fi
echo "${passed} passed, ${failures} failed"
