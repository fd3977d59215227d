# shellcheck shell=bash
# Without gds32.dll: the error report line carries the loader's reason, then
# the access-failure box; the program ends by itself.
# drivers: wine wine32
make_cache A
write_list A
start_sorvik
answer_error_box
log=$(log_file)
line=$(grep -F 'ERROR (' "$log" | head -n 1)
[[ $line == *'ERROR (EIBClientError) with message: [The database client library "gds32.dll" could not be loaded: '*'].'* ]] ||
    e2e_fail "no error report line for the missing library: $line"
# The system's own words for the loader's reason, not a made-up one.
[[ $line == *'could not be loaded: Module not found.].'* ]] || e2e_fail "the loader's reason is missing: $line"
grep -qF "$ACCESS_FAILURE_FIRST_LINE" "$log" ||
    e2e_fail "the access-failure message is not logged"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
