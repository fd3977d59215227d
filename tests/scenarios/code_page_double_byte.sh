# shellcheck shell=bash
# Lists in the double-byte code pages 932 (Shift-JIS), 936 (GBK), 949
# (Korean) and 950 (Big5), without a byte-order mark. A line that is not
# exactly one text in the page (a lead byte without its trail byte, a byte
# that is no character, a character with two codes, which reads back in its
# other one) must be refused before any statement reaches the client: the
# rows of the update it could be mistaken for and of the listed bytes stay,
# and the run log stays readable in the page, with '?' where the bytes made
# no character of their own. So must a line that is valid UTF-8 and also a
# text of the page, with another meaning (949's C2 A1 is UTF-8's inverted
# exclamation mark, which 949 writes A2 AE; 950's and 932's CE B1 is UTF-8's
# alpha, A3 5C and 83 BF there): its log entry asks for a byte-order mark. A
# line that is one text in the page (C, then 83 44, one character) removes
# exactly the rows of its own bytes.
# drivers: wine wine32
provide_client

# Wine takes the ANSI code page from the Unix locale; the machine need not
# have the locales installed, so they are made here for this run.
locales=$E2E_TMP/locales
mkdir -p "$locales"
for locale in ja_JP zh_CN ko_KR zh_TW; do
    localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8" >/dev/null 2>&1 ||
        e2e_fail "could not make the locale $locale.UTF-8"
done
export LOCPATH=$locales

# make_cache_of ID... : a cache with the rows of these IDs (printf escapes,
# any bytes; EMPTY is the empty ID) and of KEEP; the IDs go in through
# isql-fb, which passes bytes as they are.
make_cache_of() {
    local placeholders=() i
    for ((i = 1; i <= $#; i++)); do placeholders+=("P$i"); done
    rm -f "$PRODUCT"/db/Updatecache.*
    make_cache "${placeholders[@]}" KEEP
    i=0
    for id in "$@"; do
        i=$((i + 1))
        for table in "${UPDATE_CACHE_TABLES[@]}"; do
            printf "UPDATE %s SET UPDATE_ID = '%b' WHERE UPDATE_ID = 'P%d';\n" "$table" "${id#EMPTY}" "$i"
        done
    done | { cat; echo 'COMMIT;'; } | cache_sql
}

# Sets REPLY to "TITLE WINDOW" once the repair's outcome box is there.
_outcome_box() {
    local title
    for title in Information Error; do
        _e2e_find_windows "$SORVIK_PID" "$title"
        [[ -n $REPLY ]] && REPLY="$title ${REPLY%% *}" && return 0
    done
    return 1
}

# page | the list's line | IDs whose rows must stay (beside KEEP) | the ID as
# the log names it, "removed" for a line that is an ID of its own, or "bom"
# for one refused as having two readings
while IFS='|' read -r page line stay logged; do
    [[ -n $page ]] || continue
    case $page in
        932) export LANG=ja_JP.UTF-8 iconv=CP932 ;;
        936) export LANG=zh_CN.UTF-8 iconv=GBK ;;
        949) export LANG=ko_KR.UTF-8 iconv=CP949 ;;
        950) export LANG=zh_TW.UTF-8 iconv=CP950 ;;
    esac
    [[ $("$WINE" "$CODE_PAGE" | tr -d '\r') == "$page" ]] || e2e_fail "Wine's ANSI code page is not $page"
    read -ra stays <<<"$stay"
    make_cache_of "${stays[@]}" "$line"
    rm -rf "$PRODUCT/log"
    : >"$BRIDGE_RECORD"
    printf '%b\r\n' "$line" >"$PRODUCT/Sorvik.lst"
    start_sorvik
    what="[$line] in $page"
    window=$(ready_window)
    e2e_press "$window" alt+r
    e2e_poll 30 "$what: no box came after Repair" _outcome_box
    read -r title box <<<"$REPLY"
    [[ $title == "$([[ $logged == removed ]] && echo Information || echo Error)" ]] ||
        e2e_fail "$what: the repair ended with the $title box"
    press_ok "$box" "$title"
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 15
    log=$(log_file)
    iconv -f "$iconv" -t UTF-8 "$log" >/dev/null 2>&1 || e2e_fail "$what: the log cannot be read in code page $page"
    if [[ $logged == removed ]]; then
        raw=$(printf '%b' "$line")
        for table in "${UPDATE_CACHE_TABLES[@]}"; do
            expect_rows "$table" "$raw" 0
        done
    else
        grep -qa '^execute' "$BRIDGE_RECORD" &&
            e2e_fail "$what reached the client as: $(grep -a '^execute' "$BRIDGE_RECORD")"
        if [[ $logged == bom ]]; then
            LC_ALL=C grep -qaF "The list's line [1] reads as [" "$log" &&
                LC_ALL=C grep -qaF "Save the list with a byte-order mark" "$log" ||
                e2e_fail "$what: no refusal of line 1 asking for a byte-order mark in the log: $(LC_ALL=C grep -a 'line' "$log")"
        else
            LC_ALL=C grep -qaF "The update ID [$logged] cannot be sent to the database in its code page" "$log" ||
                e2e_fail "$what: no refusal naming [$logged] in the log: $(LC_ALL=C grep -a 'update ID' "$log")"
        fi
        stays+=("$line")
    fi
    for id in "${stays[@]}" KEEP; do
        raw=$(printf '%b' "${id#EMPTY}")
        for table in "${UPDATE_CACHE_TABLES[@]}"; do
            [[ $(count_rows "$table" "$raw") != 0 ]] || e2e_fail "$what: the rows of [$id] in $table are gone"
        done
    done
done <<'CASES'
932|KB7\x83|KB7|KB7?
932|C\x83D|CD|removed
932|\x81|EMPTY|?
932|\xff|EMPTY|?
932|\x87\x9a|\x81\xe6|??
932|\xee\xe0|\xfb\xfc|??
936|KB7\x81|KB7|KB7?
936|\x81|EMPTY|?
949|\xc2\xa1|\xa2\xae|bom
950|\xce\xb1|\xa3\x5c|bom
932|\xce\xb1|\x83\xbf|bom
CASES
echo ok
