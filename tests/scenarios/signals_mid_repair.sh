# shellcheck shell=bash
# Every quit signal during a long repair (those a person or a session sends,
# ALRM, VTALRM, PROF, XCPU as a CPU-time limit sends it, PWR, STKFLT, IO and
# each real-time signal): the run finishes the update it is on and stops
# before the next, reports that as a failed repair (the log's
# error line names the signal, the Error box waits for OK), and then ends as
# Close does. The cache validates, exactly the updates before the stop are gone
# from every table, the rest and the unlisted one are whole, and the guard is free.
# drivers: linux

# Tens of seconds of repair here.
make_long_cache 1000 20

# Every quit signal by the name this shell's kill gives it, which is also
# the one the log must give it.
signals=(TERM INT HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU PWR STKFLT IO)
for ((n = $(kill -l RTMIN); n <= $(kill -l RTMAX); n++)); do signals+=("$(kill -l "$n")"); done

for sig in "${signals[@]}"; do
    fresh_long_run

    start_sorvik
    window=$(ready_window)
    e2e_press "$window" alt+r
    wait_updates_done 1 20
    kill -s "$sig" "$SORVIK_PID"
    box=$(e2e_wait_window "$SORVIK_PID" Error 30)
    # Nothing to wait on: what is checked is that the program does not end by
    # itself while its box waits.
    sleep "$(e2e_scaled 1)"
    _e2e_ended "$SORVIK_PID" && e2e_fail "SIG$sig: the program ended before the box was answered"
    e2e_expect_stacked_above "$box" "$window"
    e2e_press "$box" Return
    e2e_expect_exit "$SORVIK_PID" 0 30

    expect_long_run_stopped "SIG$sig" "SIG$sig"
    guard_is_free || e2e_fail "SIG$sig: the guard was not released"
    expect_backup_unchanged
done
echo ok
