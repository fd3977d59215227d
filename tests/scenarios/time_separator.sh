# shellcheck shell=bash
# The run log's time stamps take the locale's own time separator (sTime,
# LOCALE_STIME), not the one its short time format happens to use: with "."
# as the separator and "HH:mm" as the short time format, every entry reads
# [12.15.10.188].
# drivers: wine
provide_client
make_cache A B
write_list A
# The user's settings, before the prefix's server (which reads them) runs.
# Windows keeps the separator and the long time format in step (a long
# format set in its settings sets the separator too), and Wine answers the
# separator from the long format alone: both are set, as Windows would have
# them; the short format keeps its colon.
sed -i -e 's/^"sTime"=.*/"sTime"="."/' -e 's/^"sTimeFormat"=.*/"sTimeFormat"="HH.mm.ss"/' \
    -e 's/^"sShortTime"=.*/"sShortTime"="HH:mm"/' "$WINEPREFIX/user.reg"
[[ $(grep -c '^"sTime"="\."\|^"sTimeFormat"="HH\.mm\.ss"\|^"sShortTime"="HH:mm"' "$WINEPREFIX/user.reg") == 3 ]] ||
    e2e_fail "the prefix has no time settings to change: $(grep -n '"sTime\|"sShortTime"' "$WINEPREFIX/user.reg")"

start_sorvik
window=$(ready_window 60)
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 60
log=$(log_file)
entries=$(tr -d '\r' <"$log")
echo "$entries"
[[ $entries == *"Runing the application."* ]] || e2e_fail "the run did not become ready"
stray=$(grep -Ev '^\[[0-9]{2}\.[0-9]{2}\.[0-9]{2}\.[0-9]{3}\] ' <<<"$entries" || true)
[[ -z $stray ]] || e2e_fail "entries not stamped with the locale's separator: $stray"
echo ok
