# shellcheck shell=bash
# Logoff or shutdown during a long repair. The program asks the session to
# wait, giving Windows its reason from Repair's press until the run stops
# (before its box). Called off, by wineboot (which the program's answer
# makes give up) and then by the sender of the two messages, the session
# changes nothing: the run goes on to its end and its box. Ended anyway
# (WM_ENDSESSION TRUE, as when the person chooses to sign out all the same),
# the run stops after the update it is on and, before the answer, logs the
# stop and the closing entry, finishes its run log and gives the guard back;
# then the program ends with no box. Exactly the updates before the stop are
# gone from every table.
# drivers: wine wine32
. "$E2E_ROOT/tests/wine/session_end_helpers.sh"
provide_client

make_long_cache "${SESSION_END_COUNT:-1000}" 5

# Starts a run on a fresh copy of the cache and presses Repair; sets WINDOW.
start_repair() {
    fresh_long_run
    start_sorvik
    WINDOW=$(ready_window)
    expect_block_reasons "0 0" "$1, ready"
    e2e_press "$WINDOW" alt+r
    wait_updates_done 1 30
}

still_running() {
    _updates_done "$LONG_COUNT" && e2e_fail "$1: the run was over before the session's end; make it longer"
    grep -qsF 'Stopped by' "$PRODUCT"/log/* && e2e_fail "$1: the run stopped"
    expect_block_reasons "1 0" "$1"
}

# Called off, twice in one run.
what="called off"
start_repair "$what"
status=0
end_session_by_wineboot || status=$?
((status == 1)) || e2e_fail "$what: wineboot answered $status, not 1 (called off)"
still_running "$what, by wineboot"
end_session no
expect_asked_to_wait 1 "$what"
still_running "$what, by the sender"
box=$(e2e_wait_window "$SORVIK_PID" Information 300)
expect_block_reasons "1 1" "$what, the box"
press_ok "$box" Information
e2e_press "$WINDOW" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
expect_last_entries "$what" "Update no. [$LONG_COUNT] with ID [K$LONG_COUNT] - Successfully removed." "Done."
expect_long_run_left "$LONG_COUNT" "$what"

# Ended anyway.
what="ended anyway"
start_repair "$what"
end_session yes
expect_asked_to_wait 1 "$what"
expect_finished_at_the_answer "$what"
e2e_wait_exit "$SORVIK_PID" 15
[[ $E2E_EXIT_CODE == 0 ]] || e2e_fail "$what: the program ended with $E2E_EXIT_CODE"
[[ -z $(windows_now Error) ]] || e2e_fail "$what: an Error box"
expect_block_reasons "1 1" "$what"
expect_long_run_stopped "$what" "the end of the session"
guard_free_now || e2e_fail "$what: the guard was not released"
echo ok
