# shellcheck shell=bash
# A trigger refuses a delete in the middle of the run (third table of the
# second of three updates): the error box, the engine's message in the log,
# and the database left exactly where the run stopped.
# drivers: linux wine wine32
provide_client
make_cache A B C
refuse_delete UPDATE_DEPENDENCY B
write_list A B C
start_sorvik
repair_and_close Error not-repaired

log=$(log_file)
grep -qF "Update no. [1] with ID [A] - Successfully removed." "$log" || e2e_fail "no line for the first update"
! grep -qF "with ID [B] - Successfully removed." "$log" || e2e_fail "the second update is logged as removed"
# The engine's message runs over several lines of the log.
grep -qF 'ERROR (EIBInterBaseError) with message: [' "$log" || e2e_fail "no error report line in the log"
grep -qF 'update B is pinned' "$log" || e2e_fail "the engine's message is not in the log"
expect_update A gone
expect_update C whole
# B stops at the trigger's table: the tables before it done, it and those after it untouched.
pinned=
for table in "${UPDATE_CACHE_TABLES[@]}"; do
    [[ $table == UPDATE_DEPENDENCY ]] && pinned=1
    expect_rows "$table" B "$([[ $pinned ]] && rows_per_update "$table" || echo 0)"
done
echo ok
