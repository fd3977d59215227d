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
# gone from all four tables.
# drivers: wine wine32
. "$E2E_ROOT/tests/wine/session_end_helpers.sh"
provide_client

COUNT=${SESSION_END_COUNT:-1000}
FILES=5
CACHE=$PRODUCT/db/Updatecache.fdb

# Without an index every DELETE scans its table: the run lasts long enough
# to be caught in the middle. Built once, copied per run.
make_cache --files "$FILES" --no-index --generate K "$COUNT" KEEP
cp "$CACHE" "$E2E_TMP/long.fdb"
ids=()
for ((i = 1; i <= COUNT; i++)); do ids+=("K$i"); done

# rows_left TABLE: "ROWS DISTINCT FIRST" of the listed updates still in TABLE,
# FIRST being the lowest number among them.
rows_left() {
    printf "SET HEADING OFF;\nSELECT COUNT(*), COUNT(DISTINCT UPDATE_ID), MIN(CAST(SUBSTRING(UPDATE_ID FROM 2) AS INTEGER)) FROM %s WHERE UPDATE_ID <> 'KEEP';\n" \
        "$1" | cache_sql | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

# Starts a run on a fresh copy of the cache and presses Repair; sets WINDOW.
start_repair() {
    rm -rf "$PRODUCT/log" "$PRODUCT"/db/*
    cp "$E2E_TMP/long.fdb" "$CACHE"
    write_list "${ids[@]}"
    start_sorvik
    WINDOW=$(ready_window)
    expect_block_reasons "0 0" "$1, ready"
    e2e_press "$WINDOW" alt+r
    wait_updates_done 1 30
}

still_running() {
    _updates_done "$COUNT" && e2e_fail "$1: the run was over before the session's end; make it longer"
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
expect_last_entries "$what" "Update no. [$COUNT] with ID [K$COUNT] - Successfully removed." "Done."
for table in "${UPDATE_CACHE_TABLES[@]}"; do
    [[ $(rows_left "$table") == "0 0 <null>" ]] || e2e_fail "$what: $table still holds listed updates: $(rows_left "$table")"
done
expect_rows UPDATE_LOG KEEP 1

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
done_count=$(e2e_last_entries "$(log_file)" 3 | head -n 1 | sed -E 's/^Update no\. \[([0-9]+)\].*/\1/')
[[ $done_count =~ ^[0-9]+$ ]] || e2e_fail "$what: no update line before the stop: $(e2e_last_entries "$(log_file)" 3)"
next=$((done_count + 1))
expect_last_entries "$what" \
    "Update no. [$done_count] with ID [K$done_count] - Successfully removed." \
    "ERROR (EQuitRequested) with message: [Stopped by the end of the session before update no. [$next] with ID [K$next].]." \
    "Closing the application on the end of the session."
((done_count > 0 && done_count < COUNT)) || e2e_fail "$what: stopped after $done_count updates; nothing was tested"
echo "$what: stopped after $done_count of $COUNT updates"
guard_free_now || e2e_fail "$what: the guard was not released"
e2e_validate_database "$CACHE" "$DB_USER"
for table in "${UPDATE_CACHE_TABLES[@]}"; do
    per=1
    [[ $table == FILES_TO_COPY ]] && per=$FILES
    left=$(rows_left "$table")
    [[ $left == "$(((COUNT - done_count) * per)) $((COUNT - done_count)) $next" ]] ||
        e2e_fail "$what: $table holds '$left' (rows, updates, first) of the listed updates; expected K$next..K$COUNT whole"
done
expect_rows FILES_TO_COPY KEEP "$FILES"
echo ok
