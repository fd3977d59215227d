# shellcheck shell=bash
# Logoff or shutdown (wineboot --end-session sends WM_QUERYENDSESSION and
# WM_ENDSESSION) ends a ready run as SIGTERM does on Linux: the run log is
# written with the reason and the guard given back before the answer to
# WM_ENDSESSION, after which the program ends.
# drivers: wine wine32
provide_client
make_cache A
write_list A
start_sorvik
ready_window >/dev/null
# wineboot gives each window a few seconds to answer and leaves out one that
# did not (under emulation, with the machine busy, that can happen): a
# session asks again, as a person presses "Shut down" again.
for attempt in 1 2 3; do
    "$WINE" wineboot --end-session >>"$E2E_TMP/wineboot.out" 2>&1 || true
    e2e_poll -i 0.1 3 '' _e2e_ended "$SORVIK_PID" && break
done
# Once WM_ENDSESSION is answered, Windows may end the process at any time,
# and wineboot does so at once unless it has ended by itself: whichever comes
# first, everything must be done by then. (TerminateProcess reaches the Wine
# process as SIGKILL, 137.)
e2e_wait_exit "$SORVIK_PID" 3
[[ $E2E_EXIT_CODE == 0 || $E2E_EXIT_CODE == 137 ]] ||
    e2e_fail "the program ended with $E2E_EXIT_CODE at the end of the session"
expect_log_entry last "Closing the application on the end of the session."
expect_rows UPDATE_CACHE A 1
hold_guard
echo ok
