# shellcheck shell=bash
# Two runs whose clock reads the same second (the hour repeated when summer
# time ends, a clock set back, two runs in one second), made with
# libfaketime: each run starts at 01:59:59 and its clock goes at a
# twentieth of the real speed, so that both name their backup and their log
# after that second. Nothing of the first run is replaced: the second run's
# backup takes a free name after the first's, which stays the cache as it
# was before any repair, byte for byte (the second's is the cache as the
# first run left it); its log takes "Sorvik_<date>_<time>_2.log", and the
# first run's log stays as it was, each holding its own run's entries, whole.
# drivers: linux
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[[ -f $FAKETIME_LIB ]] || e2e_fail "libfaketime is missing (faketime)"
STAMP=2027-03-28_01-59-59

# The program's end waits on its slowed clock too (seen under the sanitizers
# on a loaded machine): it is given longer to end than a run at full speed.
REPAIR_EXIT_SECONDS=60

# run_in_that_second ID : one whole repair of ID, its clock at $STAMP.
run_in_that_second() {
    write_list "$1"
    # (A program built with the sanitizers wants its runtime first of all
    # libraries; the clock's library before it does no harm.)
    LD_PRELOAD=$FAKETIME_LIB FAKETIME="@2027-03-28 01:59:59 x0.05" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 start_sorvik
    repair_and_close Information
}

# expect_run_log FILE ID : FILE is the whole run log of a repair of ID alone.
expect_run_log() {
    local entries
    [[ -f $1 && ! -L $1 ]] || e2e_fail "no run log $1: $(ls -A "$PRODUCT/log")"
    entries=$(log_entries "$1")
    expect_removals_logged "$entries" "$2"
    [[ $(grep -c '^Successfully removed update ' <<<"$entries") == "${#UPDATE_CACHE_TABLES[@]}" ]] ||
        e2e_fail "$1 records removals of other runs: $(grep '^Successfully removed update ' <<<"$entries")"
    [[ $(grep -c '^Database connection opened to: ' <<<"$entries") == 1 ]] || e2e_fail "$1 holds more than one run"
    [[ $(tail -n 1 <<<"$entries") == "Done." ]] || e2e_fail "$1 ends with '$(tail -n 1 <<<"$entries")'"
}

make_cache A B KEEP
run_in_that_second A
cp "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.after-first"
first_log=$PRODUCT/log/Sorvik_$STAMP.log
expect_run_log "$first_log" A
cp "$first_log" "$E2E_TMP/first.log"
run_in_that_second B

first=$PRODUCT/db/$BACKUP_NAME$STAMP second=$PRODUCT/db/$BACKUP_NAME${STAMP}_2
backups=("$PRODUCT/db/$BACKUP_NAME"*)
[[ ${#backups[@]} -eq 2 && -f $first && -f $second ]] || e2e_fail "expected the backups $first and $second, found: ${backups[*]}"
cmp -s "$first" "$E2E_TMP/cache.before" || e2e_fail "the first backup is no longer the cache as it was before any repair"
cmp -s "$second" "$E2E_TMP/cache.after-first" || e2e_fail "the second backup is not the cache as the first run left it"
expect_update A gone
expect_update B gone
expect_update KEEP whole

logs=("$PRODUCT"/log/*)
[[ ${#logs[@]} -eq 2 ]] || e2e_fail "expected the two runs' logs in log/, found: ${logs[*]}"
cmp -s "$first_log" "$E2E_TMP/first.log" || e2e_fail "the first run's log changed"
expect_run_log "$first_log" A
expect_run_log "$PRODUCT/log/Sorvik_${STAMP}_2.log" B
echo ok
