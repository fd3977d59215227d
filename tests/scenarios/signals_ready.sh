# shellcheck shell=bash
# The quit signals at the ready window (the six a person or a session sends
# most; mid-repair every one of them is sent) end the run as Close does:
# exit code 0, the connection closed (the cache validates), the guard free, the
# run log written, ending with the signal. Sent while a box waits for OK, the
# signal waits for OK too, since the window takes no input until then; of two
# that wait there, the first is the one named, and so it is of two sent while
# the program was stopped. SIGPIPE changes nothing.
# drivers: linux
CACHE=$PRODUCT/db/Updatecache.fdb

# ended_in_order WHAT LAST...: the checks that every orderly end passes; the
# log's last entries must be LAST...
ended_in_order() {
    local what=$1
    e2e_expect_exit "$SORVIK_PID" 0 15
    expect_last_entries "$@"
    guard_is_free || e2e_fail "$what: the guard was not released"
    e2e_validate_database "$CACHE" "$DB_USER"
    expect_backup_unchanged
}

# no_signal_taken_by_threads: every thread of the program keeps the quit
# signals blocked (they are read from a descriptor) and no handler is set for
# them, the engine's included, which would detach the database on SIGINT/SIGTERM.
no_signal_taken_by_threads() {
    local bits=0 n task mask caught
    for n in $(quit_signal_numbers); do bits=$((bits | (1 << (n - 1)))); done
    for task in /proc/"$SORVIK_PID"/task/*; do
        mask=$(awk '/^SigBlk:/ { print $2 }' "$task/status")
        (((0x$mask & bits) == bits)) || e2e_fail "thread ${task##*/} takes a quit signal (SigBlk $mask)"
    done
    caught=$(awk '/^SigCgt:/ { print $2 }' /proc/"$SORVIK_PID"/status)
    (((0x$caught & bits) == 0)) || e2e_fail "a handler is set for a quit signal (SigCgt $caught)"
}

# The numbers of every quit signal, as this shell's kill names them.
quit_signal_numbers() {
    local name
    for name in HUP INT QUIT USR1 USR2 TERM ALRM VTALRM PROF XCPU PWR STKFLT IO; do kill -l "$name"; done
    seq "$(kill -l RTMIN)" "$(kill -l RTMAX)"
}

_stopped() {
    [[ $(awk '{ print $3 }' /proc/"$SORVIK_PID"/stat) == T ]]
}

for sig in TERM INT HUP QUIT USR1 USR2; do
    fresh_cache A KEEP
    start_sorvik
    ready_window >/dev/null
    no_signal_taken_by_threads
    kill -s "$sig" "$SORVIK_PID"
    ended_in_order "SIG$sig at the ready window" "Runing the application." "Closing the application on SIG$sig."
    expect_update A whole
done

# Sent while the program is stopped, SIGTERM then SIGHUP wait together, and
# the kernel hands them out lowest number first: SIGTERM is still named.
fresh_cache A KEEP
start_sorvik
ready_window >/dev/null
kill -s STOP "$SORVIK_PID"
e2e_poll 5 "SIGSTOP did not stop the program" _stopped
kill -s TERM "$SORVIK_PID"
kill -s HUP "$SORVIK_PID"
kill -s CONT "$SORVIK_PID"
ended_in_order "SIGTERM and SIGHUP while stopped" "Runing the application." "Closing the application on SIGTERM."

# SIGPIPE is no quit request: the window stays, and Esc ends the run as usual.
fresh_cache A KEEP
start_sorvik
window=$(ready_window)
kill -s PIPE "$SORVIK_PID"
# Nothing to wait on: what is checked is that the program does not end.
sleep "$(e2e_scaled 1)"
_e2e_ended "$SORVIK_PID" && e2e_fail "SIGPIPE ended the program"
[[ -n $(windows_now "$TITLE") ]] || e2e_fail "SIGPIPE closed the window"
e2e_press "$window" Escape
ended_in_order "Esc after SIGPIPE" "Runing the application."

# The outcome box is up: the program stays until OK, then ends.
fresh_cache A KEEP
start_sorvik
window=$(ready_window)
e2e_press "$window" alt+r
box=$(e2e_wait_window "$SORVIK_PID" Information 30)
# Two signals wait for OK: the first is the one named, whatever its number.
kill -s TERM "$SORVIK_PID"
# The second signal a moment after the first, as from another sender.
sleep 0.3
kill -s HUP "$SORVIK_PID"
# Nothing to wait on: what is checked is that the box stays.
sleep "$(e2e_scaled 1)"
[[ -n $(windows_now Information) ]] || e2e_fail "SIGTERM took the outcome box away before OK"
e2e_press "$box" Return
ended_in_order "SIGTERM and SIGHUP while the box waits" "Done." "Closing the application on SIGTERM."
expect_update A gone
expect_update KEEP whole
echo ok
