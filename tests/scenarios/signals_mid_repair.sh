# shellcheck shell=bash
# Every quit signal during a long repair (those a person or a session sends,
# ALRM, VTALRM, PROF, XCPU as a CPU-time limit sends it, PWR, STKFLT, IO and
# each real-time signal): the run finishes the update it is on and stops
# before the next, reports that as a failed repair (the log's
# error line names the signal, the Error box waits for OK), and then ends as
# Close does. The cache validates, exactly the updates before the stop are gone
# from all four tables, the rest and the unlisted one are whole, and the guard is free.
# drivers: linux

COUNT=1000
FILES=20
CACHE=$PRODUCT/db/Updatecache.fdb

# Without an index every DELETE scans its table: the run lasts long enough
# (tens of seconds here) to be caught in the middle. Built once, copied per run.
make_cache --files "$FILES" --no-index --generate K "$COUNT" KEEP
cp "$CACHE" "$E2E_TMP/long.fdb"
ids=()
for ((i = 1; i <= COUNT; i++)); do ids+=("K$i"); done

# rows_left TABLE: "ROWS DISTINCT FIRST" of the listed updates still in TABLE,
# FIRST being the lowest number among them.
rows_left() {
    printf "SET HEADING OFF;\nSELECT COUNT(*), COUNT(DISTINCT UPDATE_ID), MIN(CAST(SUBSTRING(UPDATE_ID FROM 2) AS INTEGER)) FROM %s WHERE UPDATE_ID <> 'KEEP';\n" \
        "$1" | isql-fb -q -u "$DB_USER" -p x "$CACHE" 2>&1 | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# Every quit signal by the name this shell's kill gives it, which is also
# the one the log must give it.
signals=(TERM INT HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU PWR STKFLT IO)
for ((n = $(kill -l RTMIN); n <= $(kill -l RTMAX); n++)); do signals+=("$(kill -l "$n")"); done

for sig in "${signals[@]}"; do
    rm -rf "$PRODUCT/db" "$PRODUCT/log"
    mkdir -p "$PRODUCT/db"
    cp "$E2E_TMP/long.fdb" "$CACHE"
    cp "$CACHE" "$E2E_TMP/cache.before"
    write_list "${ids[@]}"

    start_sorvik
    window=$(ready_window)
    e2e_press "$window" alt+r
    wait_updates_done 1 20
    kill -s "$sig" "$SORVIK_PID"
    box=$(e2e_wait_window "$SORVIK_PID" Error 30)
    # Nothing to wait on: what is checked is that the program does not end by
    # itself while its box waits.
    sleep 1
    _e2e_ended "$SORVIK_PID" && e2e_fail "SIG$sig: the program ended before the box was answered"
    e2e_expect_stacked_above "$box" "$window"
    e2e_press "$box" Return
    e2e_expect_exit "$SORVIK_PID" 0 30

    done_count=$(e2e_last_entries "$(log_file)" 3 | head -n 1 | sed -E 's/^Update no\. \[([0-9]+)\].*/\1/')
    [[ $done_count =~ ^[0-9]+$ ]] || e2e_fail "SIG$sig: no update line before the stop: $(e2e_last_entries "$(log_file)" 3)"
    next=$((done_count + 1))
    expect_last_entries "SIG$sig" \
        "Update no. [$done_count] with ID [K$done_count] - Successfully removed." \
        "ERROR (EQuitRequested) with message: [Stopped by SIG$sig before update no. [$next] with ID [K$next].]." \
        "Closing the application on SIG$sig."
    ((done_count > 0 && done_count < COUNT)) || e2e_fail "SIG$sig: stopped after $done_count updates; nothing was tested"
    echo "SIG$sig: stopped after $done_count of $COUNT updates"

    guard_is_free || e2e_fail "SIG$sig: the guard was not released"
    e2e_validate_database "$CACHE" "$DB_USER"
    for table in "${UPDATE_CACHE_TABLES[@]}"; do
        per=$(rows_per_update "$table" "$FILES")
        left=$(rows_left "$table")
        [[ $left == "$(((COUNT - done_count) * per)) $((COUNT - done_count)) $next" ]] ||
            e2e_fail "SIG$sig: $table holds '$left' (rows, updates, first) of the listed updates; expected K$next..K$COUNT whole"
    done
    expect_update KEEP whole "$FILES"
    backup=$(ls "$PRODUCT/db/$BACKUP_NAME"*)
    cmp -s "$backup" "$E2E_TMP/cache.before" || e2e_fail "SIG$sig: the backup differs from the cache as it was"
done
echo ok
