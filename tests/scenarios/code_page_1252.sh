# shellcheck shell=bash
# A list without a byte-order mark with a non-ASCII ID, once in the ANSI code
# page (1252) and once in UTF-8 as Windows' own editor saves it: either way
# the ID reaches the database and the run log in code page 1252 bytes.
# drivers: wine wine32
provide_client
id=$'M\xfcller'   # "Müller" in code page 1252
for list in $'M\xfcller' $'M\xc3\xbcller'; do
    rm -rf "$PRODUCT/log" "$PRODUCT"/db/Updatecache.*
    make_cache PLACEHOLDER KEEP
    for table in "${UPDATE_CACHE_TABLES[@]}"; do
        printf "UPDATE %s SET UPDATE_ID = '%s' WHERE UPDATE_ID = 'PLACEHOLDER';\n" "$table" "$id"
    done | { cat; echo 'COMMIT;'; } | cache_sql
    [[ $(count_rows UPDATE_CACHE "$id") == 1 ]] || e2e_fail "the fixture has no row of the 1252 ID"
    write_list "$list"
    start_sorvik
    repair_and_close Information

    what="the list [$(printf '%s' "$list" | od -An -tx1 | tr -s ' ')]"
    log=$(log_file)
    LC_ALL=C grep -qaF "Update no. [1] with ID [$id] - Successfully removed." "$log" ||
        e2e_fail "$what: the log does not name the ID in code page 1252: $(LC_ALL=C grep -a 'Update no' "$log" | od -c | head -n 5)"
    ! LC_ALL=C grep -qa $'\xc3\xbc' "$log" || e2e_fail "$what: the log holds UTF-8"
    for table in "${UPDATE_CACHE_TABLES[@]}"; do
        got=$(count_rows "$table" "$id")
        [[ $got == 0 ]] || e2e_fail "$what: $table has $got rows of the 1252 ID, expected 0"
    done
    expect_update KEEP whole
done
echo ok
