# shellcheck shell=bash
# Another Windows process has the cache open for writing: the backup is not
# taken from under it (it could be torn), the start-up fails with the
# system's reason, and no partial backup is left.
# drivers: wine wine32
provide_client
make_cache A
write_list A
hold_guard --write "${WIN_PRODUCT}db\\Updatecache.fdb"
start_sorvik
answer_error_box
grep -qF "Could not copy [${WIN_PRODUCT}db\\Updatecache.fdb] to [" "$(log_file)" ||
    e2e_fail "the copy was not refused: $(grep -F 'ERROR (' "$(log_file)")"
grep -qiE "sharing violation|being used by another process" "$(log_file)" || e2e_fail "the system's reason is missing"
[[ -z $(ls -A "$PRODUCT/db" | grep -v '^Updatecache.fdb$' || true) ]] || e2e_fail "db/ holds more than the cache: $(ls -A "$PRODUCT/db")"
echo ok
