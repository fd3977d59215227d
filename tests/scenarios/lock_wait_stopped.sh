# shellcheck shell=bash
# A repair whose DELETE waits for a row lock that another attachment holds
# (the engine in Classic mode, so that two processes share the file): SIGTERM
# cancels that statement a second later, the repair takes the
# stopped path (the Error box, then the window closes), and nothing waits for
# the other side. The other side's change is left to it; the cache validates.
# drivers: linux
CACHE=$PRODUCT/db/Updatecache.fdb

# A private engine root in Classic mode, and its own lock folder.
classic_engine_root
ROOT=$CLASSIC_ROOT

# Sets `unfinished` to the run's unfinished log once it shows B's first step done.
reached_b() {
    unfinished=("$PRODUCT"/log/Sorvik_*.unfinished)
    [[ -f ${unfinished[0]} ]] &&
        (($(grep -c 'Successfully removed update \[B\] from table \[FILES_TO_COPY\]' "${unfinished[0]}") == 1))
}

for case in TERM TERM+HUP; do
    sig=${case%%+*}
    fresh_cache A B C KEEP
    export FIREBIRD=$ROOT FIREBIRD_LOCK=$E2E_TMP/fblock

    # The other attachment: changes B's row of UPDATE_CACHE and keeps it
    # uncommitted until the release FIFO is written.
    rm -f "$E2E_TMP/release"
    mkfifo "$E2E_TMP/release"
    # (isql's SHELL ends at the first ";", so the waiting is a script of its own.)
    printf 'echo locked >%q\ncat %q >/dev/null\n' "$E2E_TMP/locked" "$E2E_TMP/release" >"$E2E_TMP/hold.sh"
    printf "SET AUTODDL OFF;\nUPDATE UPDATE_CACHE SET UPDATE_ID = UPDATE_ID WHERE UPDATE_ID = 'B';\nSHELL sh %s;\nROLLBACK;\n" \
        "$E2E_TMP/hold.sh" |
        isql-fb -q -u "$DB_USER" -p x "$CACHE" >"$E2E_TMP/isql.out" 2>&1 &
    other=$!
    e2e_defer e2e_stop "$other"
    rm -f "$E2E_TMP/locked"
    e2e_poll -w 'cat "$E2E_TMP/isql.out"' 15 "the other attachment did not take its lock: " test -s "$E2E_TMP/locked"

    start_sorvik
    window=$(ready_window)
    e2e_press "$window" alt+r
    # The repair reaches B's UPDATE_CACHE step and waits there.
    e2e_poll -i 0.1 20 "SIG$sig: the repair never reached B" reached_b
    # Still there two seconds later (longer on a slower driver): waiting for
    # the lock, not working on.
    sleep "$(e2e_scaled 2)"
    [[ $(e2e_last_entries "${unfinished[0]}" 1) == "Execute the SQL query." ]] ||
        e2e_fail "SIG$sig: the repair is not waiting at B's second step: $(e2e_last_entries "${unfinished[0]}" 3)"
    kill -s "$sig" "$SORVIK_PID"
    if [[ $case == *+* ]]; then
        # The second signal while the first one's cancellation is pending:
        # within the program's own second, so not scaled.
        sleep 0.3
        kill -s "${case#*+}" "$SORVIK_PID"
    fi
    answer_error_box

    expect_last_entries "SIG$sig" \
        "Commit the Transaction." \
        "ERROR (EQuitRequested) with message: [Stopped by SIG$sig in update no. [2] with ID [B]: its step still running a second later was cancelled.]." \
        "Closing the application on SIG$sig."
    guard_is_free || e2e_fail "SIG$sig: the guard was not released"

    # The other side ends its transaction as it likes; nothing waited for it.
    _e2e_ended "$other" && e2e_fail "SIG$sig: the other attachment is gone: $(cat "$E2E_TMP/isql.out")"
    echo >"$E2E_TMP/release"
    e2e_wait_exit "$other" 15
    unset FIREBIRD
    FIREBIRD_LOCK=$ENGINE_LOCKS
    e2e_validate_database "$CACHE" "$DB_USER"
    expect_update A gone
    expect_rows FILES_TO_COPY B 0
    expect_rows UPDATE_CACHE B 1
    expect_rows UPDATE_DEPENDENCY B 1
    expect_rows FILES_TO_COPY C 3
    expect_rows UPDATE_LOG KEEP 1
    # (The backup is not compared with the cache as make_cache left it: the
    # other attachment's engine had written the header by then.)
done
echo ok
