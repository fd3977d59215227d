#!/usr/bin/env bash
# The Wine end-to-end tests of the x64 Windows build. Builds the test
# equipment into build-win-x64/wine-tests (the Windows program that holds the
# product's mutex, and the client bridge standing in for gds32.dll), then runs
# each tests/wine/test_*.sh in turn, one Wine prefix each.
#   usage: tests/wine/run.sh [TEST_NAME...]
# Needs build-win-x64/Sorvik.exe (scripts/build-windows.sh) and the Linux
# fixture builder, MAKE_CACHE (default build/tests/sorvik_make_cache).
# E2E_KEEP=1 keeps each test's scratch folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/build-win-x64/wine-tests
export SORVIK=${SORVIK:-$root/build-win-x64/Sorvik.exe}
export MAKE_CACHE=${MAKE_CACHE:-$root/build/tests/sorvik_make_cache}
[ -f "$SORVIK" ] || { echo "no $SORVIK: run scripts/build-windows.sh first" >&2; exit 1; }
[ -x "$MAKE_CACHE" ] || { echo "no fixture builder $MAKE_CACHE: build the Linux tests first" >&2; exit 1; }

mkdir -p "$out"
x86_64-w64-mingw32-gcc-posix -municode -O2 -s -static -Wall -o "$out/guard_holder.exe" "$here/guard_holder.c"
# The bridge twice: shaped like InterBase's client (the one the tests use)
# and like Firebird's (with the fb_ functions).
for shape in interbase firebird; do
  exports=$here/bridge/gds32.exports
  [ "$shape" = interbase ] || exports=$here/bridge/gds32-$shape.exports
  mkdir -p "$out/bridge-$shape"
  /usr/lib/wine/winegcc -m64 -shared -O2 -Wall -o "$out/bridge-$shape/gds32.dll" \
    -Wb,-E,"$exports" "$here/bridge/gds32_test_bridge.c" -ldl
  # The file beside the program: a Wine placeholder that makes the loader take
  # the bridge's code (gds32.dll.so) from WINEDLLPATH.
  /usr/lib/wine/winebuild --dll --fake-module -m64 -E "$exports" -F gds32.dll -o "$out/bridge-$shape/gds32.dll"
done
x86_64-w64-mingw32-gcc-posix -O2 -s -static -o "$out/code_page.exe" "$here/code_page.c"
x86_64-w64-mingw32-gcc-posix -municode -O2 -s -static -o "$out/resources_probe.exe" "$here/resources_probe.c" -lversion
# A library that is no client at all, for what must never be loaded.
x86_64-w64-mingw32-gcc-posix -shared -O2 -s -o "$out/not_a_client.dll" "$here/not_a_client.c"
# A client of the other architecture.
i686-w64-mingw32-gcc-posix -shared -O2 -s -o "$out/client32.dll" "$here/not_a_client.c"
export HOLDER=$out/guard_holder.exe BRIDGE=$out/bridge-interbase BRIDGE_FIREBIRD=$out/bridge-firebird
export NOT_A_CLIENT=$out/not_a_client.dll CLIENT32=$out/client32.dll CODE_PAGE=$out/code_page.exe
export RESOURCES_PROBE=$out/resources_probe.exe
# The version the program files are built with, from the project's own line.
SORVIK_VERSION=$(bash "$root/scripts/version.sh").0.0
export SORVIK_VERSION
export WINE_SCREENSHOT=$out/window.png

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for t in "$here"/test_*.sh; do names+=("$(basename "$t" .sh)"); done
fi
. "$here/scenarios.sh"
run_scenarios wine "$here" "$out" 300 "${names[@]}"
echo "Wine tests: $SCENARIOS_PASSED passed, ${#SCENARIOS_FAILED[@]} failed"
[ ${#SCENARIOS_FAILED[@]} -eq 0 ]
