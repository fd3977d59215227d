# shellcheck shell=bash
# Logoff or shutdown with a plain file where log\ belongs, so that the run
# log's save at the end fails: at the ready window, and while the box that
# reports that failure waits after Repair, OK and Close. Either way the end of
# the session (WM_ENDSESSION TRUE) is answered at once and opens no box: the
# run's end has happened once by then, and the finished run log in the
# fallback folder (%TEMP%) holds every entry, the failed save's once, with no
# unfinished file left; then the program ends by itself with 0, no box left
# waiting, and the file in the way is as it was.
# drivers: wine wine32
. "$E2E_ROOT/tests/wine/session_end_helpers.sh"
provide_client
CLOSING="Closing the application on the end of the session."
SAVE_FAILED="Application ERROR (EFCreateError) with message: [Cannot create the folder \"${WIN_PRODUCT}log\\\". A file of that name is in the way.]."
# The user's %TEMP% in the prefix, where a run log goes that log\ cannot take.
FALLBACK_LOGS=$WINEPREFIX/drive_c/users/$(id -un)/Temp
[[ -d $FALLBACK_LOGS ]] || e2e_fail "no folder $FALLBACK_LOGS for the user's %TEMP% in the prefix"

blocked_run() {
    fresh_cache A
    rm -f "$FALLBACK_LOGS"/Sorvik_*
    echo "in the way" >"$PRODUCT/log"
    start_sorvik
    WINDOW=$(ready_window)
}

# ends_at_once WHAT BY ENTRY... : the end of the session, sent to the
# program of the window titled BY and answered within a short deadline
# (Windows gives a program about five seconds; 2 here, times the driver's
# scale), ends the program by itself with 0; the fallback folder holds one
# finished run log, which ends with the ENTRYs.
ends_at_once() {
    local what=$1 by=$2 saved failures
    shift 2
    end_session yes "$by"
    expect_asked_to_wait 0 "$what"
    ((SESSION_ANSWER_MS <= 2000 * E2E_TIME_SCALE)) ||
        e2e_fail "$what: the end of the session was answered in $SESSION_ANSWER_MS ms"
    [[ $SESSION_GUARD == "guard free" ]] || e2e_fail "$what: the guard was held when the end of the session was answered"
    # Nobody ends it after the sender: a box left waiting keeps it running.
    e2e_wait_exit "$SORVIK_PID" 5
    [[ $E2E_EXIT_CODE == 0 ]] || e2e_fail "$what: the program ended with $E2E_EXIT_CODE at the end of the session"
    saved=("$FALLBACK_LOGS"/Sorvik_*)
    [[ ${#saved[@]} == 1 && ${saved[0]} == "$FALLBACK_LOGS"/Sorvik_*.log && -f ${saved[0]} ]] ||
        e2e_fail "$what: expected one finished run log in the fallback folder, found: ${saved[*]}"
    failures=$(grep -cF "$SAVE_FAILED" "${saved[0]}" || true)
    ((failures == 1)) || e2e_fail "$what: the failed save is logged $failures times:"$'\n'"$(e2e_last_entries "${saved[0]}" 6)"
    local want got
    want=$(printf '%s\n' "$@")
    got=$(e2e_last_entries "${saved[0]}" $#)
    [[ $got == "$want" ]] || e2e_fail "$what: the run log ends with"$'\n'"$got"$'\n'"instead of"$'\n'"$want"
    [[ $(cat "$PRODUCT/log") == "in the way" ]] || e2e_fail "$what: the file in the way was touched"
}

# Ready: the session's end closes the window; the save fails there.
blocked_run
ends_at_once "ready" "$TITLE" "Runing the application." "$CLOSING" "$SAVE_FAILED"
expect_rows UPDATE_CACHE A 1

# The person has closed the window after the repair, and the box of the
# failed save waits: the run's end has been done, and is not done again.
blocked_run
box=$(press_repair "$WINDOW" Information)
press_ok "$box" Information
e2e_press "$WINDOW" Escape
e2e_wait_window "$SORVIK_PID" Error 15 >/dev/null
ends_at_once "the failed save's box" Error "Update no. [1] with ID [A] - Successfully removed." "Done." "$SAVE_FAILED"
expect_rows UPDATE_CACHE A 0
echo ok
