# shellcheck shell=bash
# Two runs whose clock reads the same second (the hour repeated when summer
# time ends, a clock set back, two runs in one second), made with
# libfaketime: each run starts at 01:59:59 and its clock goes at a
# twentieth of the real speed, so that both name their backup and their log
# after that second. The second run's backup takes a free name after the
# first's, which stays the cache as it was before any repair, byte for byte;
# the second's is the cache as the first run left it.
# drivers: linux
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[[ -f $FAKETIME_LIB ]] || e2e_fail "libfaketime is missing (faketime)"
STAMP=2027-03-28_01-59-59

# run_in_that_second ID : one whole repair of ID, its clock at $STAMP.
run_in_that_second() {
    write_list "$1"
    LD_PRELOAD=$FAKETIME_LIB FAKETIME="@2027-03-28 01:59:59 x0.05" FAKETIME_DONT_FAKE_MONOTONIC=1 start_sorvik
    repair_and_close Information
}

make_cache A B KEEP
run_in_that_second A
cp "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.after-first"
run_in_that_second B

first=$PRODUCT/db/$BACKUP_NAME$STAMP second=$PRODUCT/db/$BACKUP_NAME${STAMP}_2
backups=("$PRODUCT/db/$BACKUP_NAME"*)
[[ ${#backups[@]} -eq 2 && -f $first && -f $second ]] || e2e_fail "expected the backups $first and $second, found: ${backups[*]}"
cmp -s "$first" "$E2E_TMP/cache.before" || e2e_fail "the first backup is no longer the cache as it was before any repair"
cmp -s "$second" "$E2E_TMP/cache.after-first" || e2e_fail "the second backup is not the cache as the first run left it"
expect_update A gone
expect_update B gone
expect_update KEEP whole
echo ok
