#!/usr/bin/env bash
# Installs the Debian packages that Sorvik needs; does nothing when they are
# all there already.
#   usage: install-deps.sh build   building and running it (the demo)
#          install-deps.sh test    that, and everything the test suite
#                                  calls, the Windows builds' included (default)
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
# The suite: peer checks of the database, the window driven as a person
# would, the sanitizers and the fuzzer, timings.
test=(
  firebird3.0-utils
  xvfb xauth openbox xdotool x11-utils imagemagick time
  clang libclang-rt-14-dev
)

case "${1:-test}" in
  build) apt_install "${build[@]}" ;;
  test)
    apt_install "${build[@]}" "${test[@]}"
    # The Windows builds' compilers, Wine and Qt's source entry.
    bash "$here/windows/install-deps.sh"
    ;;
  *) echo "usage: install-deps.sh build|test" >&2; exit 2 ;;
esac
