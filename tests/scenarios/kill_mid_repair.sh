# shellcheck shell=bash
# SIGKILL in the middle of a repair: the database still opens and validates,
# exactly the committed steps are done (a prefix of the list, table by table),
# the backup is the cache as it was, and a second run on the same list
# finishes the job.
# drivers: linux

# Tens of seconds of repair here.
make_long_cache 1000 20
write_list "${LONG_IDS[@]}"

start_sorvik
window=$(ready_window)
e2e_press "$window" alt+r
wait_updates_done 3 20
kill -KILL "$SORVIK_PID"
e2e_expect_exit "$SORVIK_PID" 137 10

# The run log's name is the exit time, which a killed run never reached; its
# entries are all in the run's unfinished file, each written when logged.
shopt -s nullglob
finished=("$PRODUCT"/log/Sorvik_*.log)
unfinished=("$PRODUCT"/log/Sorvik_*.unfinished)
shopt -u nullglob
[[ ${#finished[@]} -eq 0 ]] || e2e_fail "a killed run wrote a run log: ${finished[*]}"
[[ ${#unfinished[@]} -eq 1 ]] || e2e_fail "expected one unfinished run log, found: ${unfinished[*]}"
# Whole entries, then nothing but the zero bytes of the room made for more.
perl -0777 -ne 'exit(/\A(?:[^\0]*\r\n)?\0*\z/ ? 0 : 1)' "${unfinished[0]}" ||
    e2e_fail "the unfinished run log is not whole entries and then the room: $(tail -c 200 "${unfinished[0]}" | od -c | tail -n 4)"
perl -0777 -pe 's/\0+\z//; s/\r//g' "${unfinished[0]}" >"$E2E_TMP/unfinished.txt"
grep -q '^\[[0-9:]*\] Runing the application\.$' "$E2E_TMP/unfinished.txt" ||
    e2e_fail "the unfinished run log lacks the start-up's entries"
guard_is_free || e2e_fail "the guard outlived the killed run"
backups=("$PRODUCT/db/$BACKUP_NAME"*)
[[ ${#backups[@]} -eq 1 ]] || e2e_fail "expected one backup, found: ${backups[*]}"
backup=${backups[0]}
cmp -s "$backup" "$E2E_TMP/cache.before" || e2e_fail "the backup differs from the cache as it was"

e2e_validate_database "$PRODUCT/db/Updatecache.fdb" "$DB_USER"
gone=()
for table in "${UPDATE_CACHE_TABLES[@]}"; do gone+=("$(long_updates_gone "$table")"); done
echo "removed per table after the kill: ${gone[*]}"
# Steps run in list order, table after table of each update: the tables
# done form one prefix of the run.
last=$((${#gone[@]} - 1))
for ((i = 1; i <= last; i++)); do
    ((gone[i - 1] >= gone[i])) || e2e_fail "the tables done are no prefix of the run: ${gone[*]}"
done
((gone[last] >= gone[0] - 1)) || e2e_fail "the tables done are no prefix of the run: ${gone[*]}"
((gone[last] > 0)) || e2e_fail "killed before a single update was removed; nothing was tested"
((gone[0] < LONG_COUNT)) || e2e_fail "the repair finished before the kill; nothing was tested"
# Every step is logged right after its commit: at most the one step the kill
# cut between its commit and its entry is done but not logged.
unlogged=0
for i in "${!UPDATE_CACHE_TABLES[@]}"; do
    logged=$(grep -c "\] Successfully removed update \[.*\] from table \[${UPDATE_CACHE_TABLES[i]}\]\.$" "$E2E_TMP/unfinished.txt" || true)
    ((logged == gone[i] || logged == gone[i] - 1)) ||
        e2e_fail "${UPDATE_CACHE_TABLES[i]}: $logged steps logged, ${gone[i]} done"
    unlogged=$((unlogged + gone[i] - logged))
done
((unlogged <= 1)) || e2e_fail "$unlogged steps done without their entries"
expect_update KEEP whole "$LONG_FILES"

# The same list again: what is gone already deletes nothing, the rest goes.
# A start in the first run's second would write the same backup name and
# replace that backup, as it should (the run here is over in about a
# second): the second run starts in a later one.
_past_the_first_start() {
    [[ $(date +%Y-%m-%d_%H-%M-%S) > ${backup##*"$BACKUP_NAME"} ]]
}
e2e_poll 2 "the clock did not pass the first run's start (${backup##*/})" _past_the_first_start
start_sorvik
window=$(ready_window)
e2e_press "$window" alt+r
box=$(e2e_wait_window "$SORVIK_PID" Information 150)
e2e_press "$box" Return
e2e_wait_no_window "$SORVIK_PID" Information 10
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15

expect_log_entry last "Done."
e2e_validate_database "$PRODUCT/db/Updatecache.fdb" "$DB_USER"
expect_long_run_left "$LONG_COUNT" "the second run"
cmp -s "$backup" "$E2E_TMP/cache.before" || e2e_fail "the first backup changed"
backups=("$PRODUCT/db/$BACKUP_NAME"*)
[[ ${#backups[@]} -eq 2 ]] || e2e_fail "expected a backup of each run, found: ${backups[*]}"
echo ok
