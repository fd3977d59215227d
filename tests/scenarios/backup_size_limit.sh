# shellcheck shell=bash
# A file-size limit (ulimit -f) smaller than the cache: the backup is an
# ordinary failed copy, not a kill by SIGXFSZ. The access-failure box, the
# reason in the run log, exit code 0, and no partial copy left in db/.
# drivers: linux
make_cache A KEEP
write_list A
size=$(stat -c %s "$PRODUCT/db/Updatecache.fdb")
limit=$((size / 1024 / 2)) # half the cache, in the shell's 1 KiB blocks
(cd "$PRODUCT" && ulimit -f "$limit" && exec ./Sorvik) >"$E2E_TMP/sorvik.out" 2>&1 &
SORVIK_PID=$!
e2e_defer e2e_stop "$SORVIK_PID"
answer_error_box
e2e_assert_file_contains "$(log_file)" "] Could not copy [$PRODUCT/db/Updatecache.fdb] to [$PRODUCT/db/${BACKUP_NAME}"
e2e_assert_file_contains "$(log_file)" "]: File too large"
expect_log_entry last "Terminating the application."
entries=$(ls -A "$PRODUCT/db")
[[ $entries == Updatecache.fdb ]] || e2e_fail "db/ holds more than the cache: $entries"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
