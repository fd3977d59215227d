#!/usr/bin/env bash
# Builds sorvik_system_tests.exe, the unit tests of the system services for
# Windows, into its own build folder, with the toolchain and the static Qt of
# scripts/build-windows.sh (the Qt is built or unpacked once per machine and
# shared with the program's builds); each later call builds only what changed.
#   usage: tests/windows/build-unit-tests.sh x64|x86 [FOLDER]
#          (default FOLDER: build-win-tests-ARCH in the repo)
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:-}
case "$target" in
  x64) arch=x86_64 ;;
  x86) arch=i686 ;;
  *) echo "usage: $0 x64|x86 [FOLDER]" >&2; exit 2 ;;
esac
dir=${2:-$PWD/build-win-tests-$target}
bash scripts/windows/install-deps.sh
qt=$(nice -n 10 bash scripts/windows/build-qt.sh "$arch")
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVIK_SYSTEM_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-$arch.cmake" >/dev/null
cmake --build "$dir" -j2 --target sorvik_system_tests
echo "$dir/sorvik_system_tests.exe"
