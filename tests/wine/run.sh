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
export SORVIK=$root/build-win-x64/Sorvik.exe
export MAKE_CACHE=${MAKE_CACHE:-$root/build/tests/sorvik_make_cache}
[ -f "$SORVIK" ] || { echo "no $SORVIK: run scripts/build-windows.sh first" >&2; exit 1; }
[ -x "$MAKE_CACHE" ] || { echo "no fixture builder $MAKE_CACHE: build the Linux tests first" >&2; exit 1; }

mkdir -p "$out/bridge"
x86_64-w64-mingw32-gcc-posix -municode -O2 -s -static -Wall -o "$out/guard_holder.exe" "$here/guard_holder.c"
/usr/lib/wine/winegcc -m64 -shared -O2 -Wall -o "$out/bridge/gds32.dll" \
  -Wb,-E,"$here/bridge/gds32.exports" "$here/bridge/gds32_test_bridge.c" -ldl
# The file beside the program: a Wine placeholder that makes the loader take
# the bridge's code (gds32.dll.so) from WINEDLLPATH.
/usr/lib/wine/winebuild --dll --fake-module -m64 -E "$here/bridge/gds32.exports" -F gds32.dll -o "$out/bridge/gds32.dll"
export HOLDER=$out/guard_holder.exe BRIDGE=$out/bridge
export WINE_SCREENSHOT=$out/window.png

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for t in "$here"/test_*.sh; do names+=("$(basename "$t" .sh)"); done
fi
passed=0 failed=()
for name in "${names[@]}"; do
  started=$SECONDS
  if timeout 300 bash "$here/$name.sh" >"$out/$name.log" 2>&1; then
    passed=$((passed + 1)); result=ok
  else
    failed+=("$name"); result=FAILED
    tail -n 20 "$out/$name.log" | sed 's/^/    /' >&2
  fi
  echo "wine.$name: $result ($((SECONDS - started)) s)"
done
echo "Wine tests: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
