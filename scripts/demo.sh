#!/usr/bin/env bash
# The tool's main job on a demo product folder: builds Sorvik, installs it into
# a fresh folder with a sample update cache and a list of three updates, and
# starts it there. Press "Repair Update Cache", then Close; the folder keeps
# the backup, the repaired cache and the run log.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window needs a screen: say so before minutes of installing and building.
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "demo.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set) to show the window on." >&2
    echo "Run it on a desktop, or give it a virtual one: xvfb-run -a bash scripts/demo.sh" >&2
    echo "(to watch it, start a VNC server such as x11vnc on that display, or use ssh -X)." >&2
    exit 1
fi
bash scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the program and the fixture builder: the test suite is not needed here.
cmake --build build -j"$(nproc)" --target Sorvik sorvik_make_cache

product=${1:-$(mktemp -d /tmp/vestrel-demo.XXXXXX)}
mkdir -p "$product/db"
cmake --install build --prefix "$product" >/dev/null
rm -f "$product/db/Updatecache.fdb"
build/tests/sorvik_make_cache "$product/db/Updatecache.fdb" --files 20 \
  KB1001 KB1002 "KB1003-O'Brien" KB2001 KB2002
printf 'KB1001\r\nKB1002\r\nKB1003-O'"'"'Brien\r\n' > "$product/Sorvik.lst"
# The embedded engine does not check the password, but the tool wants one and
# refuses a settings file that others can read.
umask 077
printf '[Database]\nUserName=sm3ag0l\nPassword=demo123\n' > "$product/Sorvik.ini"
echo "Demo product folder: $product"
cd "$product"
./Sorvik
echo "Run log:"; cat "$product"/log/*.log
