#!/usr/bin/env bash
# Logoff or shutdown (wineboot --end-session sends WM_QUERYENDSESSION and
# WM_ENDSESSION) ends a ready run as SIGTERM does on Linux: the run log is
# written with the reason, the guard is given back, the program ends with 0.
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
e2e_start_display
. "$(dirname "$0")/wine.sh"
use_client_bridge
make_cache A
write_list A
start_sorvik
e2e_wait_window "$SORVIK_PID" "$TITLE" 60 >/dev/null
wait_ready
# wineboot gives each window a few seconds to answer and leaves out one that
# did not (under emulation, with the machine busy, that can happen): a
# session asks again, as a person presses "Shut down" again.
for attempt in 1 2 3; do
    "$WINE" wineboot --end-session >>"$E2E_TMP/wineboot.out" 2>&1 || true
    _e2e_deadline 10
    until=$REPLY
    until _e2e_ended "$SORVIK_PID" || _e2e_passed "$until"; do sleep 0.1; done
    _e2e_ended "$SORVIK_PID" && break
done
e2e_expect_exit "$SORVIK_PID" 0 10
expect_log_entry last "Closing the application on the end of the session."
expect_rows UPDATE_CACHE A 1
hold_guard
echo ok
