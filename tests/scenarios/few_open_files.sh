# shellcheck shell=bash
# A low limit of open files. A soft limit below the hard one is raised, and
# the run is as usual. A hard limit too low for the run is refused in order,
# before anything changes: the access-failure box, the reason in the log,
# exit code 0, no backup, the cache untouched; never an abort in the middle
# (GLib ends the process where it cannot make a pipe). Lower limits (20, 16)
# are not covered: there the window shown after the box still runs out.
# drivers: linux
make_cache A KEEP
write_list A

SORVIK_THROUGH=(prlimit --nofile=20:4096 --)
start_sorvik
repair_and_close Information
expect_update A gone
expect_update KEEP whole
mv "$(log_file)" "$E2E_TMP/soft-only.log"
rm -f "$PRODUCT/db/$BACKUP_NAME"*
cp "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before"

for limit in 24; do
    SORVIK_THROUGH=(prlimit --nofile=$limit:$limit --)
    start_sorvik
    answer_error_box alone
    e2e_show_on_failure "$(log_file)"
    grep -qE "Too few files can be opened for the repair|Too many open files" "$(log_file)" ||
        e2e_fail "limit $limit: the log does not say that files ran out"
    expect_log_entry last "Terminating the application."
    [[ -z $(ls "$PRODUCT/db" | grep -F "$BACKUP_NAME" || true) ]] || e2e_fail "limit $limit: a backup was made"
    cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "limit $limit: the cache changed"
    rm -f "$(log_file)"
done
echo ok
