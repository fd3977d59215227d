#!/usr/bin/env bash
# The tool's main job on a demo product folder: builds Sorvik, installs it into
# a fresh folder with a sample update cache and a list of three updates, and
# starts it there.
#   bash scripts/demo.sh [PRODUCT-FOLDER]
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) the window is yours: press
# "Repair Update Cache", OK, then Close. Without a display the demo brings a
# virtual one (Xvfb) and does that itself, as a person would, taking a
# picture of each step (scripts/demo_virtual_screen.sh; SORVIK_DEMO_VNC=PORT
# to watch it with a VNC viewer). Either way it ends by printing the run log
# and the rows left in the cache; the folder keeps the backup, the repaired
# cache and the run log.
set -euo pipefail
cd "$(dirname "$0")/.."
# SORVIK_DEMO_SCREEN=virtual: the virtual screen although there is a display
# (one that nobody looks at, such as xvfb-run's).
screen=yes
[[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] || screen=
[[ ${SORVIK_DEMO_SCREEN:-} != virtual ]] || screen=
if [[ -n $screen ]]; then
    bash scripts/install-deps.sh build
else
    [[ ${SORVIK_DEMO_SCREEN:-} == virtual ]] ||
        echo "demo.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the demo runs on a virtual screen."
    bash scripts/install-deps.sh screen
    [[ -z ${SORVIK_DEMO_VNC:-} ]] || bash scripts/install-deps.sh vnc
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the program and the fixture builder: the test suite is not needed here.
cmake --build build -j"$(nproc)" --target Sorvik sorvik_make_cache

product=${1:-$(mktemp -d /tmp/vestrel-demo.XXXXXX)}
product=$(mkdir -p "$product" && cd "$product" && pwd)
mkdir -p "$product/db"
cmake --install build --prefix "$product" >/dev/null
rm -f "$product/db/Updatecache.fdb"
# Enough files per update that the repair takes a moment to watch (about a
# second here): the bar moves, and the run under way can be pictured.
build/tests/sorvik_make_cache "$product/db/Updatecache.fdb" --files 100000 \
  KB1001 KB1002 "KB1003-O'Brien" KB2001 KB2002
printf 'KB1001\r\nKB1002\r\nKB1003-O'"'"'Brien\r\n' > "$product/Sorvik.lst"
# The embedded engine does not check the password, but the tool wants one and
# refuses a settings file that others can read.
(umask 077 && printf '[Database]\nUserName=sm3ag0l\nPassword=demo123\n' > "$product/Sorvik.ini")
echo "Demo product folder: $product"
echo "The list: KB1001, KB1002, KB1003-O'Brien; KB2001 and KB2002 are to stay."
if [[ -n $screen ]]; then
    (cd "$product" && ./Sorvik)
else
    # In a subshell: the virtual screen and its helpers go when it ends.
    (
        . scripts/demo_virtual_screen.sh
        demo_on_virtual_screen "$product" "$product/pictures"
    )
    echo "Pictures of the steps (ready, the run under way, the outcome box): $product/pictures/"
fi
echo "Run log:"
cat "$product"/log/*.log
echo "Rows left in $product/db/Updatecache.fdb:"
build/tests/sorvik_make_cache "$product/db/Updatecache.fdb" --rows
echo "The demo built the program and the fixture builder only; to build and run the tests:"
echo "  bash scripts/install-deps.sh test && cmake --build build -j\"\$(nproc)\" && ctest --test-dir build -L unit"
echo "  (or the whole suite: bash scripts/test.sh)"
