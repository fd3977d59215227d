# shellcheck shell=bash
# Alt+F4 pressed while a long repair keeps the window busy closes nothing
# and answers nothing: the box with the run's outcome waits for OK, the
# window is still there after it, and Esc then closes it as ever (the log
# ends with "Done.").
# drivers: wine wine32
provide_client
make_long_cache "${ALT_F4_COUNT:-400}" 10

fresh_long_run
start_sorvik
window=$(ready_window)
e2e_press "$window" alt+r
wait_updates_done 1 30
# To the window that has the focus, busy with the run, as a person types.
xdotool key alt+F4
_updates_done "$LONG_COUNT" && e2e_fail "the run was over before Alt+F4 was pressed"
box=$(e2e_wait_window "$SORVIK_PID" Information 120)
press_ok "$box" Information
_e2e_ended "$SORVIK_PID" && e2e_fail "the program ended on Alt+F4"
[[ -n $(windows_now "$TITLE") ]] || e2e_fail "the window is gone after OK"
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
expect_last_entries "Alt+F4, then Esc" "Update no. [$LONG_COUNT] with ID [K$LONG_COUNT] - Successfully removed." "Done."
echo ok
