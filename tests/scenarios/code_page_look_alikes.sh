# shellcheck shell=bash
# IDs of a UTF-8 list that code page 1252 lacks: Windows would send a
# look-alike (another update's ID, or a quote that ends the literal). Each is
# refused before any statement reaches the client, the log shows '?' where
# the character was, and every row stays.
# drivers: wine wine32
[[ $("$WINE" "$CODE_PAGE" | tr -d '\r') == 1252 ]] || e2e_fail "Wine's ANSI code page is not 1252"
provide_client

# list ID | what 1252's best fit makes of it | a row ID that must stay | the log's ID
while IFS='|' read -r id look_alike keep logged; do
    rm -rf "$PRODUCT/log" "$PRODUCT"/db/Updatecache.*
    : >"$BRIDGE_RECORD"
    make_cache "$keep" KEEP
    printf '\xef\xbb\xbf%s\r\n' "$id" >"$PRODUCT/Sorvik.lst"
    start_sorvik
    repair_and_close Error

    grep -q '^execute' "$BRIDGE_RECORD" && e2e_fail "[$id] reached the client as: $(grep '^execute' "$BRIDGE_RECORD")"
    log=$(log_file)
    LC_ALL=C grep -qaF "The update ID [$logged] cannot be sent to the database in its code page" "$log" ||
        e2e_fail "[$id]: no refusal naming [$logged] in the log: $(LC_ALL=C grep -a 'update ID' "$log")"
    LC_ALL=C grep -qaF "[$look_alike]" "$log" && e2e_fail "[$id]: the log names the look-alike [$look_alike]"
    expect_update "$keep" whole
    expect_update KEEP whole
done <<'CASES'
Ω-17|O-17|O-17|?-17
Ł123|L123|L123|?123
x＇ OR ＇1＇=＇1|x' OR '1'='1|A|x? OR ?1?=?1
CASES
echo ok
