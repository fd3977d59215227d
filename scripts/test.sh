#!/usr/bin/env bash
# The whole test suite from a fresh machine: dependencies, build, and every
# test through CTest, in two builds:
#   build/       the unit tests (label unit), the end-to-end scenarios on
#                Linux (e2e), both Windows programs and the release, built
#                again from a clean clone and compared, checked whole, and
#                signed with a throwaway certificate (windows), the scenarios on the x64
#                program under Wine (wine) and on the x86 one under 32-bit
#                Wine in emulation (wine32), a minute of fuzzing (fuzz);
#   build-asan/  the unit tests and Linux scenarios again, built with
#                AddressSanitizer and UndefinedBehaviorSanitizer (sanitize).
# Each CTest run ends with its own summary; the last line adds the two up.
# A failing test does not hide the ones after it; any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage's time since the start, for the figures in the README.
stage() { printf '== %s: %d:%02d\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }
bash scripts/install-deps.sh test
stage "packages installed"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_WINDOWS_TESTS=ON -DSORVIK_FUZZ_TESTS=ON
cmake --build build -j"$(nproc)"
stage "build/ built"
# The sanitizers' build is made while the first run's tests mostly wait on
# the screen and on the programs they drive; at a lower priority, so that
# it takes only the time they leave. It gets its own process group, so that
# what is left of it goes on at the usual priority once that run is over:
# on a machine that something else keeps busy, a build at the lowest
# priority would hardly move.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_SANITIZE=ON >build-asan.configure.log
setsid -w nice -n 15 cmake --build build-asan -j"$(nproc)" >build-asan.build.log 2>&1 &
asan_build=$!
# Most tests wait far more than they compute (a display, a program driven as
# a person would), so a run takes one more test than there are cores; but
# at most four: with nine at once on eight cores, Windows programs in
# emulation crashed (139), which three at once on two cores never showed.
jobs=$(($(nproc) + 1))
((jobs <= 4)) || jobs=4
ctest --test-dir build -j"$jobs" --output-on-failure 2>&1 | tee build/ctest.log || true
stage "build/ tested"

# (Raising a priority again needs root; without it the build stays low.)
renice -n 0 -g "$asan_build" >/dev/null 2>&1 || true

if ! wait "$asan_build"; then
  tail -n 40 build-asan.build.log >&2
  echo "the sanitizers' build failed (see build-asan.build.log)" >&2
fi
stage "build-asan/ built"
# No leak check: at exit, memory is still held on purpose by the client
# library (loaded once, never unloaded: the embedded engine does not survive
# it) and by threads of Qt's platform plugins that are not ours to join, and
# which of those LeakSanitizer sees varies from one machine to the next.
# Every other error of either sanitizer ends the process and fails its test.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600 2>&1 | tee build-asan/ctest.log || true
stage "build-asan/ tested"

# An observation about the emulator, not a test (it says what it saw).
[ ! -d build/wine-equipment-x86 ] || bash tests/wine32/default_cpu_model.sh build

# CTest's own counts, "N tests failed out of T", from both runs; a run that
# printed none counts as one failure.
passed=0 failed=0
for log in build/ctest.log build-asan/ctest.log; do
  if read -r f t < <(sed -nE 's/.* ([0-9]+) tests failed out of ([0-9]+)$/\1 \2/p' "$log"); then
    passed=$((passed + t - f)) failed=$((failed + f))
  else
    echo "no CTest summary in $log" >&2
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
