# shellcheck shell=bash
# A product folder of 300 characters, past Windows' old 260-character limit:
# the backup made, the repair done, the finished log written, and every
# file call of the program's own given the path in its long form (\\?\),
# as Wine's trace of them shows. Wine itself has no such limit, so only the
# trace can tell the long form from the plain one.
# drivers: wine wine32
part1=$(printf 'a%.0s' {1..140}) part2=$(printf 'b%.0s' {1..140})
WIN_PRODUCT="${WIN_PRODUCT}$part1\\$part2\\"
((${#WIN_PRODUCT} == 301)) || e2e_fail "the product folder has ${#WIN_PRODUCT} characters, not 300 and a separator"
PRODUCT=$PRODUCT/$part1/$part2
SHOWN_CACHE=${WIN_PRODUCT}db\\Updatecache.fdb
mkdir -p "$PRODUCT/db"
cp "$SORVIK" "$PRODUCT/Sorvik.exe"

provide_client
make_cache A17 KEEP
write_list A17
WINEDEBUG=trace+file,trace+module start_sorvik
repair_and_close Information

expect_log_entry first "Database connection opened to: [$SHOWN_CACHE]."
expect_log_entry last "Done."
expect_update A17 gone
expect_update KEEP whole
expect_backup_unchanged
expect_only_the_run_log
leftovers=$(find "$PRODUCT/db" -name '*.tmp')
[[ -z $leftovers ]] || e2e_fail "temporary files were left: $leftovers"

# The program's own calls, each told apart in Wine's trace by its flags (the
# trace cuts the names short); each must be there, in the long form. (Wine
# itself looks for files beside the program by the plain path.)
calls=$(grep -aE 'trace:(file:(CreateFileW|MoveFileWithProgressW)|module:load_dll) ' "$E2E_TMP/sorvik.out" |
    grep -aF "$part1" || true)
for call in 'the cache opened for the copy|GENERIC_READ FILE_SHARE_READ  creation 3 attributes 0x8000000$' \
    'the cache looked up after the copy|QUERY_ACCESS .* attributes 0x2000000$' \
    'a file flushed|GENERIC_WRITE FILE_SHARE_READ FILE_SHARE_WRITE FILE_SHARE_DELETE  creation 3 ' \
    'a file renamed|MoveFileWithProgressW' \
    "the client library loaded|load_dll looking for L\"[^\"]*$part1"; do
    traced=$(grep -aE "${call#*|}" <<<"$calls" || true)
    [[ -n $traced ]] || e2e_fail "${call%%|*}: no such call traced; the calls on the folder were:"$'\n'"$calls"
    ! grep -qaF 'L"C:' <<<"$traced" || e2e_fail "${call%%|*}: given the plain path:"$'\n'"$traced"
done
echo ok
