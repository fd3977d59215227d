# shellcheck shell=bash
# The update cache on a disk without room for its backup: the copy fails
# for real, no partial backup is left, the database is never opened, and the
# box and the run log say so. Needs root to mount the small disk.
# drivers: linux
mount -t tmpfs -o size=16m tmpfs "$PRODUCT/db" || e2e_fail "cannot mount a small disk (needs root)"
e2e_defer umount -l "$PRODUCT/db"
make_cache A
write_list A
size=$(stat -c %s "$PRODUCT/db/Updatecache.fdb")
# Fill the disk until less than the cache's size is free.
while (($(df -B1 --output=avail "$PRODUCT/db" | tail -n 1) >= size)); do
    head -c 65536 /dev/zero >>"$PRODUCT/db/.filler" 2>/dev/null || break
done
before=$(ls -A "$PRODUCT/db")
start_sorvik
answer_error_box
[[ $(ls -A "$PRODUCT/db") == "$before" ]] || e2e_fail "a partial backup was left: $(ls -A "$PRODUCT/db")"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
first=$(log_entry first)
[[ $first == "Could not copy [$PRODUCT/db/Updatecache.fdb] to [$PRODUCT/db/${BACKUP_NAME}"*"]: No space left on device" ]] ||
    e2e_fail "first log entry is '$first'"
expect_log_entry last "Terminating the application."
grep -q "Database connection" "$(log_file)" && e2e_fail "the database was opened without a backup"
echo ok
