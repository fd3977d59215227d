#!/usr/bin/env bash
# Runs one end-to-end scenario on one driver: CTest's command for every
# e2e.*, wine.* and wine32.* test (tests/CMakeLists.txt).
#   usage: tests/scenarios/run.sh DRIVER NAME
# A scenario (tests/scenarios/NAME.sh) is written once, against what every
# driver (tests/drivers/DRIVER.sh) supplies:
#   PRODUCT          the product folder, as this shell reaches it
#   SHOWN_CACHE      the update cache as the program names it in its log
#   start_sorvik [CWD]      starts the program (sets SORVIK_PID)
#   provide_client          puts the database client where the program looks
#   hold_guard [ARGS]       holds the product's guard, as the running product
#   press_repair WINDOW TITLE, press_ok BOX TITLE   the button and the boxes
#   E2E_TIME_SCALE   how much slower than on Linux the program answers
#                    (every wait of tests/e2e/lib.sh is scaled by it)
#   PICTURES         where the pictures of the windows go (scripts/pictures.sh sets it; may be empty)
# and the shared helpers of tests/e2e/product.sh and tests/e2e/lib.sh.
# A scenario's line "# drivers: ..." names the drivers it means something on.
# E2E_KEEP=1 keeps the scratch folder. E2E_TIME_LIMIT (CTest's limit of the
# test, in seconds) has the test say what it was doing before it is killed.
#   usage: tests/scenarios/run.sh DRIVER -   sets the driver up and ends: what
#          it makes once per machine (a Wine prefix) is then made, so that no
#          scenario spends its own time limit on it
set -euo pipefail
E2E_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
driver=$1 name=$2
[[ -f $E2E_ROOT/tests/drivers/$driver.sh && ($name == - || -f $E2E_ROOT/tests/scenarios/$name.sh) ]] ||
    { echo "usage: $0 DRIVER NAME|- (no driver '$driver' or no scenario '$name')" >&2; exit 2; }
. "$E2E_ROOT/tests/e2e/lib.sh"
if [[ -n ${E2E_TIME_LIMIT:-} ]]; then
    e2e_watchdog "$E2E_TIME_LIMIT"
    e2e_trace
fi
e2e_start_display
. "$E2E_ROOT/tests/drivers/$driver.sh"
if [[ $name == - ]]; then
    echo "the $driver driver is set up"
    exit 0
fi
. "$E2E_ROOT/tests/scenarios/$name.sh"
