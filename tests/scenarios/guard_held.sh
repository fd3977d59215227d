# shellcheck shell=bash
# With the product running, the "already running" box comes before the main
# window; after OK the program ends, its log holds that one line and no
# backup is made. The product is played by the driver's holder (on Windows a
# process holding the named mutex "Brindle.Vestrel", or GUARD_NAME), or by
# GUARD_HOLDER (guard_held_by_flock.sh).
# drivers: linux wine wine32
make_cache A
write_list A
${GUARD_HOLDER:-hold_guard} ${GUARD_NAME:+"$GUARD_NAME"}
start_sorvik
answer_error_box alone already-running
[[ $(grep -c . "$(log_file)") -eq 1 ]] || e2e_fail "the log holds more than its one line"
expect_log_entry first "An instance of this application or an instance of Vestrel is already running."
[[ -z $(ls "$PRODUCT/db" | grep before_repair_on_ || true) ]] || e2e_fail "a backup was made"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
