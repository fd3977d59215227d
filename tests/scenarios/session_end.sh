# shellcheck shell=bash
# Logoff or shutdown outside a repair: the session may end at once. Where it
# ends (WM_ENDSESSION TRUE), the run log is finished with the closing entry
# and the guard given back before the answer, after which the program ends by
# itself or is ended; where it is called off (FALSE), nothing changes. At the
# start-up's error box and at the ready window, by wineboot; at the box of a
# repair's outcome, called off and ended by the sender of the two messages,
# and ended by wineboot.
# drivers: wine wine32
. "$E2E_ROOT/tests/wine/session_end_helpers.sh"
provide_client
CLOSING="Closing the application on the end of the session."

# ended_by WHAT wineboot|sender : the session ends now; the program is gone
# with its run log finished and the guard free.
ended_by() {
    if [[ $2 == wineboot ]]; then
        end_session_by_wineboot || e2e_fail "$1: the program asked the session to wait"
    else
        end_session yes
        expect_asked_to_wait 0 "$1"
        expect_finished_at_the_answer "$1"
    fi
    # Once WM_ENDSESSION is answered, Windows may end the process at any time,
    # and wineboot does so at once unless it has ended by itself: whichever
    # comes first, everything must be done by then. (TerminateProcess reaches
    # the Wine process as SIGKILL, 137.) Nobody ends it after the sender.
    e2e_wait_exit "$SORVIK_PID" 5
    [[ $E2E_EXIT_CODE == 0 || ($2 == wineboot && $E2E_EXIT_CODE == 137) ]] ||
        e2e_fail "$1: the program ended with $E2E_EXIT_CODE at the end of the session"
    expect_log_entry last "$CLOSING"
    expect_only_the_run_log
    guard_free_now || e2e_fail "$1: the guard was not released"
}

fresh_run() {
    fresh_cache "$@"
    start_sorvik
}

# The start-up refused (a missing cache): its error box waits.
fresh_run A
rm "$PRODUCT/db/Updatecache.fdb"
e2e_wait_window "$SORVIK_PID" Error 15 >/dev/null
ended_by "start-up error box" wineboot
[[ $(e2e_last_entries "$(log_file)" 5 | head -n 1) == "$ACCESS_FAILURE_FIRST_LINE"* ]] ||
    e2e_fail "start-up error box: the refusal is not logged before the closing entry"

# Ready: a session called off leaves it ready; one that ends, ends it.
fresh_run A
window=$(ready_window)
end_session no
expect_asked_to_wait 0 "ready"
_e2e_ended "$SORVIK_PID" && e2e_fail "ready: the program ended although the session went on"
ended_by "ready" wineboot
expect_rows UPDATE_CACHE A 1

# The outcome's box waits: no repair runs any more.
outcome_box() {
    fresh_run A B C
    window=$(ready_window)
    box=$(press_repair "$window" Information)
    expect_block_reasons "1 1" "$1"
}

outcome_box "outcome box, called off"
end_session no
expect_asked_to_wait 0 "outcome box, called off"
[[ -n $(windows_now Information) ]] || e2e_fail "outcome box, called off: the box was closed"
press_ok "$box" Information
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
expect_last_entries "outcome box, called off" "Update no. [3] with ID [C] - Successfully removed." "Done."

for by in sender wineboot; do
    outcome_box "outcome box, ended by the $by"
    ended_by "outcome box, ended by the $by" "$by"
    expect_last_entries "outcome box, ended by the $by" "Update no. [3] with ID [C] - Successfully removed." "$CLOSING"
done
expect_rows UPDATE_CACHE C 0
echo ok
