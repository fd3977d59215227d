# shellcheck shell=bash
# A lock that cannot be taken at all is no running instance: a folder where
# the lock's file belongs (on Linux the guard's lock file in the runtime
# folder; on Windows "Sorvik.lock" in the product folder, which is also what
# a folder the user may not write gives). The access-failure box alone, not
# "already running"; the log names the lock and the system's reason; no
# backup, the cache untouched.
# drivers: linux wine wine32
make_cache A
write_list A
block_the_lock
start_sorvik
answer_error_box alone
grep -qF "$ALREADY_RUNNING_TEXT" "$(log_file)" && e2e_fail "the log says another instance runs"
first=$(log_entry first)
[[ $first == "$LOCK_FAILURE_ENTRY"* ]] || e2e_fail "first log entry is '$first', expected it to begin '$LOCK_FAILURE_ENTRY'"
expect_log_entry last "Terminating the application."
[[ -z $(ls "$PRODUCT/db" | grep -F "$BACKUP_NAME" || true) ]] || e2e_fail "a backup was made"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
