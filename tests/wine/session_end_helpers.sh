# shellcheck shell=bash
# What the end-of-session scenarios share, sourced after the Wine driver:
# the session's end sent as Windows sends it (session_end.exe) or as Wine's
# wineboot does, the guard's state, and what the program told Windows about
# the session waiting for it.

SESSION_END=$WINE_EQUIPMENT/session_end.exe
# Wine only says "stub" to ShutdownBlockReasonCreate and -Destroy, but it
# says so for each call, in its "fixme" messages of the "graphics" channel:
# that is how a scenario sees what the program asked of Windows and when.
export WINEDEBUG=-all,fixme+graphics

# end_session yes|no [BY] : WM_QUERYENDSESSION then WM_ENDSESSION TRUE
# ("yes") or FALSE ("no") to each of the program's top-level windows, the
# program found by its window titled BY (the main window's title unless
# given: once closed, the main window is gone, its box may be left). Sets
# SESSION_ASKED ("asked N: M asked to wait"), SESSION_GUARD ("guard free" or
# "guard held" the moment the last WM_ENDSESSION was answered),
# SESSION_ANSWER_MS (how long the slowest answer to WM_ENDSESSION took) and
# SESSION_LOGS (the names in log/ then, one a line). Each window has 7.5 s
# to answer each message, times the driver's scale (30 s under Wine: Windows
# gives a program about five seconds on a machine of its own speed).
end_session() {
    local out
    out=$("$WINE" "$SESSION_END" "${2:-$TITLE}" "$1" Brindle.Vestrel "${WIN_PRODUCT}log\\*" $((7500 * E2E_TIME_SCALE)) \
        2>"$E2E_TMP/session_end.err" |
        tr -d '\r') || e2e_fail "session_end.exe $1 failed: $(cat "$E2E_TMP/session_end.err")"
    SESSION_ASKED=$(sed -n 1p <<<"$out")
    SESSION_GUARD=$(sed -n 2p <<<"$out")
    SESSION_ANSWER_MS=$(sed -n 's/^answered in \([0-9]*\) ms$/\1/p' <<<"$out")
    SESSION_LOGS=$(sed -n '4,$p' <<<"$out" | grep -vxE '\.|\.\.' || true)
}

# expect_asked_to_wait N WHAT : N of the windows answered WM_QUERYENDSESSION
# "wait" (the main window during a run; the others are not the program's own).
expect_asked_to_wait() {
    [[ $SESSION_ASKED =~ ^asked\ [1-9][0-9]*:\ ([0-9]+)\ asked\ to\ wait$ ]] ||
        e2e_fail "unexpected answer from session_end.exe: '$SESSION_ASKED'"
    [[ ${BASH_REMATCH[1]} == "$1" ]] || e2e_fail "$2: $SESSION_ASKED; expected $1 to ask to wait"
}

# expect_finished_at_the_answer WHAT : when WM_ENDSESSION TRUE was answered,
# the guard was free and log/ held the finished run log alone.
expect_finished_at_the_answer() {
    [[ $SESSION_GUARD == "guard free" ]] || e2e_fail "$1: the guard was held when the end of the session was answered"
    [[ $SESSION_LOGS =~ ^Sorvik_[0-9_-]+\.log$ ]] ||
        e2e_fail "$1: log/ held '$SESSION_LOGS' when the end of the session was answered"
}

# end_session_by_wineboot : Wine's own logoff. Wineboot gives each window a
# few seconds to answer and leaves out one that did not (under emulation,
# with the machine busy, that can happen): a session asks again, as a person
# presses "Shut down" again. Answers wineboot's status: 0 once the session
# ended, 1 when it was called off.
end_session_by_wineboot() {
    local status
    for _ in 1 2 3; do
        # A Windows program too: the status it ended with counts, not the
        # wineserver's kill of its slow Unix exit (see e2e_wait_exit).
        _with_exit_record exec "$WINE" wineboot --end-session >>"$E2E_TMP/wineboot.out" 2>&1 &
        e2e_wait_exit $! 60
        status=$E2E_EXIT_CODE
        # Called off: somebody asked to wait.
        ((status == 0)) || return "$status"
        e2e_poll -i 0.1 3 '' _e2e_ended "$SORVIK_PID" && return 0
    done
}

# guard_free_now : true when the product's guard can be taken (and is given back at once).
guard_free_now() {
    "$WINE" "$HOLDER" </dev/null >"$E2E_TMP/holder-now.out" 2>&1
}

# block_reasons : "CREATED DESTROYED", how often the program has given Windows
# the reason the session waits for it, and taken it back.
block_reasons() {
    local created destroyed
    created=$(grep -c 'ShutdownBlockReasonCreate' "$E2E_TMP/sorvik.out" || true)
    destroyed=$(grep -c 'ShutdownBlockReasonDestroy' "$E2E_TMP/sorvik.out" || true)
    printf '%s %s\n' "$created" "$destroyed"
}

expect_block_reasons() {
    local got
    got=$(block_reasons)
    [[ $got == "$1" ]] || e2e_fail "$2: the reason the session waits was given and taken back '$got' times, expected '$1'"
}
