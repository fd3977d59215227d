#!/usr/bin/env bash
# The end-to-end scenarios of tests/wine/ on the 32-bit Windows build, in a
# 32-bit Wine prefix under qemu-i386 (tests/wine32/wine32.sh). Sets up the
# emulation (tests/wine32/setup.sh), builds the 32-bit test equipment into
# build-win-x86/wine32-tests, then runs each scenario in turn, one prefix each.
#   usage: tests/wine32/run.sh [TEST_NAME...]
# Needs build-win-x86/Sorvik.exe (scripts/build-windows.sh x86) and the Linux
# fixture builder, MAKE_CACHE (default build/tests/sorvik_make_cache).
# E2E_KEEP=1 keeps each test's scratch folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/build-win-x86/wine32-tests
export SORVIK=${SORVIK:-$root/build-win-x86/Sorvik.exe}
export MAKE_CACHE=${MAKE_CACHE:-$root/build/tests/sorvik_make_cache}
[ -f "$SORVIK" ] || { echo "no $SORVIK: run scripts/build-windows.sh x86 first" >&2; exit 1; }
[ -x "$MAKE_CACHE" ] || { echo "no fixture builder $MAKE_CACHE: build the Linux tests first" >&2; exit 1; }

bash "$here/setup.sh" "$out"
i686-w64-mingw32-gcc-posix -municode -O2 -s -static -Wall -o "$out/guard_holder.exe" "$root/tests/wine/guard_holder.c"
i686-w64-mingw32-gcc-posix -O2 -s -static -o "$out/code_page.exe" "$root/tests/wine/code_page.c"
i686-w64-mingw32-gcc-posix -O2 -s -static -Wall -o "$out/emulation_check.exe" "$here/emulation_check.c"
i686-w64-mingw32-gcc-posix -municode -O2 -s -static -o "$out/resources_probe.exe" "$root/tests/wine/resources_probe.c" -lversion
# What must never be loaded (a library that is no client), and a client of
# the other architecture: the product's own gds32.dll is 32-bit, a 64-bit
# one beside the program is the mistake to name.
i686-w64-mingw32-gcc-posix -shared -O2 -s -o "$out/not_a_client.dll" "$root/tests/wine/not_a_client.c"
x86_64-w64-mingw32-gcc-posix -shared -O2 -s -o "$out/client64.dll" "$root/tests/wine/not_a_client.c"
export NOT_A_CLIENT=$out/not_a_client.dll CLIENT_OTHER_ARCH=$out/client64.dll PROGRAM_BITS=32 CLIENT_OTHER_BITS=64
export RESOURCES_PROBE=$out/resources_probe.exe
SORVIK_VERSION=$(bash "$root/scripts/version.sh").0.0
export SORVIK_VERSION
# The test bridge of tests/wine/bridge in 32 bits, to the i386 client and
# engine under the same emulation; both shapes, as tests/wine/run.sh makes.
tc=$out/toolchain32
for shape in interbase firebird; do
  exports=$root/tests/wine/bridge/gds32.exports
  [ "$shape" = interbase ] || exports=$root/tests/wine/bridge/gds32-$shape.exports
  mkdir -p "$out/bridge-$shape"
  # -B and LIBRARY_PATH: gcc takes its start files from there before its own
  # (64-bit) ones; -idirafter: the amd64 glibc headers serve -m32 too.
  LIBRARY_PATH=$tc/lib /usr/lib/wine/winegcc -m32 "-B$tc/lib/" -shared -O2 -Wall \
    -I "$tc/include" -idirafter /usr/include/x86_64-linux-gnu \
    -L "$tc/lib" -L "$tc/libwine-dev/usr/lib/i386-linux-gnu/wine/i386-unix" \
    -o "$out/bridge-$shape/gds32.dll" -Wb,-E,"$exports" "$root/tests/wine/bridge/gds32_test_bridge.c" -ldl
  /usr/lib/wine/winebuild --dll --fake-module -m32 -E "$exports" -F gds32.dll -o "$out/bridge-$shape/gds32.dll"
done
export HOLDER=$out/guard_holder.exe WINE32_OUT=$out CODE_PAGE=$out/code_page.exe
export EMULATION_CHECK=$out/emulation_check.exe
export BRIDGE=$out/bridge-interbase BRIDGE_FIREBIRD=$out/bridge-firebird
export WINE_SCREENSHOT=$out/window.png

# What the scenarios mean on the 32-bit build: the start-up paths, and the
# runs through the client, where the program's calls, status vectors and
# texts cross into 32-bit code (the picture of the ready window included).
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(test_emulation test_no_list test_missing_cache test_guard_held test_client_missing
  test_repair test_trigger_failure test_trigger_failure_firebird_client test_code_page_1252
  test_code_page_look_alikes test_client_library_found test_program_resources test_cache_being_written
  test_guard_held_globally test_session_end test_run_shows_at_once)

# A scenario names its driver as "wine.sh" beside itself: it runs from a
# folder of links where that name is this driver, next to the e2e helpers.
links=$out/scenarios
rm -rf "$links"
mkdir -p "$links/wine"
ln -s "$root/tests/e2e" "$links/e2e"
ln -s "$root/tests/scenarios" "$links/scenarios"
ln -s "$here/wine32.sh" "$links/wine/wine.sh"
for t in "$root"/tests/wine/test_*.sh "$here"/test_*.sh; do ln -s "$t" "$links/wine/${t##*/}"; done

. "$root/tests/wine/scenarios.sh"
run_scenarios wine32 "$links/wine" "$out" 600 "${names[@]}"
# QEMU_CPU=Nehalem in wine32.sh stands on one observation: with the
# emulator's default model the program dies on Repair, in Qt's AVX2 blending.
# One repair run with that model says whether that still holds; it is not
# counted, since the emulator's fault is not the program's.
if [ "$#" -eq 0 ]; then
  started=$SECONDS
  rm -rf "$out/default-cpu" && mkdir -p "$out/default-cpu"
  if QEMU_CPU=max TMPDIR=$out/default-cpu E2E_KEEP=1 timeout 300 bash "$links/wine/test_repair.sh" >"$out/default-cpu.log" 2>&1; then
    note="runs the repair now: QEMU_CPU in tests/wine32/wine32.sh may no longer be needed"
  elif grep -qs 'Unhandled page fault' "$out"/default-cpu/e2e.*/sorvik.out; then
    note="the program still faults on Repair (the emulator's AVX2 gap)"
  else
    note="fails otherwise than known: see $out/default-cpu.log"
  fi
  rm -rf "$out/default-cpu"
  echo "wine32.default_cpu_model (not counted): $note ($((SECONDS - started)) s)"
fi
echo "Wine32 tests: $SCENARIOS_PASSED passed, ${#SCENARIOS_FAILED[@]} failed"
[ ${#SCENARIOS_FAILED[@]} -eq 0 ]
