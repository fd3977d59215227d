#!/usr/bin/env bash
# Installs the Debian packages that Sorvik needs; does nothing when they are
# all there already.
#   usage: install-deps.sh build   building and running it (the demo)
#          install-deps.sh screen  that, and the virtual screen the demo
#                                  drives it on where there is no display
#          install-deps.sh vnc     a VNC server, to watch that screen
#          install-deps.sh test    that, and everything the test suite
#                                  calls, the Windows builds' included (default)
#          install-deps.sh bench   building, and what the benchmarks call
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/apt.sh"

# The program, its fixture builder (configured with the tests) and the
# window's font.
build=(
  g++ make cmake pkg-config
  qt6-base-dev
  libfbclient2 firebird-dev firebird3.0-server-core
  googletest libgmock-dev
  fonts-wine
)
# The demo without a display: a virtual screen and its window manager, the
# keys a person presses, the pictures of each step; a VNC server only when
# the demo is asked to be watched.
screen=(
  xvfb xauth openbox xdotool x11-utils imagemagick
)
vnc=(x11vnc)
# The suite: peer checks of the database, the window driven as a person
# would (on that virtual screen; what its boxes say through the clipboard),
# the sanitizers and the fuzzer, timings.
test=(
  firebird3.0-utils
  "${screen[@]}" xclip time
  clang libclang-rt-14-dev
  # The definitions the code-page scenarios make their Wine locales from.
  locales
  # ps: what a scenario near its time limit shows it was waiting for.
  procps
  # A clock that reads one second twice, for the names of two runs.
  faketime
  # A copy-on-write disk (btrfs) for the run log's full-disk scenario.
  btrfs-progs
  # A session's accessibility bus and a listener on it, as a screen reader.
  dbus-daemon libglib2.0-bin at-spi2-core python3-pyatspi
)
# The benchmarks: the program driven as the end-to-end tests drive it, the
# peer checks, the instruction counts, the report and its picture.
bench=(
  firebird3.0-utils
  xvfb xauth openbox xdotool x11-utils time
  valgrind python3 gnuplot-nox
)

case "${1:-test}" in
  build) apt_install "${build[@]}" ;;
  screen) apt_install "${build[@]}" "${screen[@]}" ;;
  vnc) apt_install "${vnc[@]}" ;;
  test)
    apt_install "${build[@]}" "${test[@]}"
    # The Windows builds' compilers, Wine and Qt's source entry; the 32-bit
    # Wine and its emulation.
    bash "$here/windows/install-deps.sh"
    bash "$here/../tests/wine32/setup.sh" --system
    ;;
  bench) apt_install "${build[@]}" "${bench[@]}" ;;
  *) echo "usage: install-deps.sh build|screen|vnc|test|bench" >&2; exit 2 ;;
esac
