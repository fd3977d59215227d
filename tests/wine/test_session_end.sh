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
"$WINE" wineboot --end-session >"$E2E_TMP/wineboot.out" 2>&1 || true
e2e_expect_exit "$SORVIK_PID" 0 30
expect_log_entry last "Closing the application on the end of the session."
expect_rows UPDATE_CACHE A 1
hold_guard
echo ok
