# shellcheck shell=bash
# Another Windows program holds Sorvik.lst open sharing nothing, not even
# reading: the access-failure box names the list and the system's reason
# (there is no run log yet that could), and nothing is made or changed.
# drivers: wine wine32
provide_client
make_cache A
write_list A
hold_guard --exclusive "${WIN_PRODUCT}Sorvik.lst"
start_sorvik
box=$(e2e_wait_window "$SORVIK_PID" Error 15)
text=$(box_text "$box" | tr -d '\r')
[[ $text == *"$ACCESS_FAILURE_FIRST_LINE"* ]] || e2e_fail "not the access-failure box: $text"
[[ $text == *"Cannot open file \"${WIN_PRODUCT}Sorvik.lst\"."* ]] || e2e_fail "the box does not name the list: $text"
grep -qiE "sharing violation|being used by another process" <<<"$text" || e2e_fail "the box does not say why: $text"
press_ok "$box" Error
e2e_expect_exit "$SORVIK_PID" 0 15
[[ $(ls -A "$PRODUCT/db") == Updatecache.fdb ]] || e2e_fail "db/ holds more than the cache: $(ls -A "$PRODUCT/db")"
[[ -z $(ls -A "$PRODUCT/log" 2>/dev/null) ]] || e2e_fail "a run log was made: $(ls -A "$PRODUCT/log")"
echo ok
