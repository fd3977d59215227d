# shellcheck shell=bash
# Another database renamed over db/Updatecache.fdb a moment after the backup
# lands (0, 20, 50, 100 ms): every run either repairs the file that was
# backed up or refuses with the access-failure box and the reason logged;
# the other database never loses a row.
# drivers: linux

# rows FILE : the rows of update A in UPDATE_CACHE of the database FILE.
rows() {
    printf "SET HEADING OFF;\nSELECT COUNT(*) FROM UPDATE_CACHE WHERE UPDATE_ID = 'A';\n" >"$E2E_TMP/rows.sql"
    isql-fb -q -u "$DB_USER" -p x -i "$E2E_TMP/rows.sql" "$1" | tr -d ' \n'
}

_box_or_window() {
    [[ -n $(windows_now Error) || -n $(windows_now "$TITLE") ]] && return 0
    _e2e_ended "$SORVIK_PID" && e2e_fail "the program ended without a box or a window"
    return 1
}

write_list A
outcomes=()
for delay in 0 1 2 3 5 8 12 20 30 50 100; do
    rm -rf "$PRODUCT/log" "$PRODUCT"/db/* "$E2E_TMP/original.fdb" "$E2E_TMP/other.fdb"
    make_cache A KEEP
    "$MAKE_CACHE" "$E2E_TMP/other.fdb" A KEEP || e2e_fail "could not build the other database"
    # The backed-up file under a second name, to read it once another has its name.
    ln "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/original.fdb"

    "$HOLDER" swap "$PRODUCT/db" "$BACKUP_NAME" "$E2E_TMP/other.fdb" \
        "$PRODUCT/db/Updatecache.fdb" "$delay" >"$E2E_TMP/racer.out" 2>&1 &
    racer=$!
    e2e_defer e2e_stop "$racer"
    wait_for_ready "$E2E_TMP/racer.out" "the racer could not watch db/" "$racer"

    start_sorvik
    e2e_poll 30 "neither the window nor a box came" _box_or_window
    if [[ -n $(windows_now Error) ]]; then
        answer_error_box
        e2e_assert_file_contains "$(log_file)" \
            "] The file [$SHOWN_CACHE] is no longer the one that was backed up to [$PRODUCT/db/${BACKUP_NAME}"
        outcome="refused before the attach"
        grep -q "; it was closed again and nothing was removed\.\$" "$(log_file)" && outcome="refused after the attach"
    else
        repair_and_close Information
        outcome=repaired
    fi
    e2e_expect_exit "$racer" 0 10
    grep -q swapped "$E2E_TMP/racer.out" || e2e_fail "the racer did not swap: $(cat "$E2E_TMP/racer.out")"

    [[ $(rows "$PRODUCT/db/Updatecache.fdb") == 1 ]] ||
        e2e_fail "$delay ms: the database put at the cache's name was repaired ($outcome) after ${outcomes[*]}"
    want=1
    [[ $outcome == repaired ]] && want=0
    [[ $(rows "$E2E_TMP/original.fdb") == "$want" ]] ||
        e2e_fail "$delay ms: the backed-up file holds $(rows "$E2E_TMP/original.fdb") rows of A after it was $outcome"
    outcomes+=("$delay ms: $outcome")
done
printf '%s\n' "${outcomes[@]}"
echo ok
