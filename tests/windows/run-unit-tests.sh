#!/usr/bin/env bash
# Runs a Windows test program (sorvik_system_tests.exe) under a Wine driver,
# in the private prefix that driver makes for every scenario: wine, the x64
# build under Wine; wine32, the x86 build under 32-bit Wine in emulation.
# What GoogleTest prints is the output; the program's status is the test's.
#   usage: tests/windows/run-unit-tests.sh wine|wine32 PROGRAM [GTEST ARGS...]
# Needs what the driver needs (WINE_EQUIPMENT; see tests/drivers/wine.sh).
# E2E_TIME_LIMIT: seconds the program may take (default 300).
set -euo pipefail
E2E_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
driver=${1:-} program=${2:-}
[[ ($driver == wine || $driver == wine32) && -f $program ]] ||
    { echo "usage: $0 wine|wine32 PROGRAM [GTEST ARGS...] (no driver '$driver' or no program '$program')" >&2; exit 2; }
shift 2
. "$E2E_ROOT/tests/e2e/lib.sh"
# The driver puts "the program" into its product folder; this one runs from
# the root of drive C instead, a folder of its own.
export SORVIK=$program MAKE_CACHE=${MAKE_CACHE:-/bin/false}
. "$E2E_ROOT/tests/drivers/$driver.sh"
cp "$program" "$WINEPREFIX/drive_c/sorvik_system_tests.exe"
# GoogleTest's colours: none, the output goes to a log.
(cd "$WINEPREFIX/drive_c" && _with_exit_record exec "$WINE" 'C:\sorvik_system_tests.exe' --gtest_color=no "$@") &
e2e_wait_exit $! "${E2E_TIME_LIMIT:-300}"
exit "$E2E_EXIT_CODE"
