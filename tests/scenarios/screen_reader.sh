# shellcheck shell=bash
# A screen reader hears the repair while it runs. On the real accessibility
# bus (AT-SPI), a listener that asks about every value change it gets, as a
# screen reader asks before it speaks, has its answers while the run is still
# under way, not all of them after the box: the window's thread answers the
# bus between two updates. And the bar it asks about is named after what it
# measures.
# drivers: linux
. "$E2E_ROOT/tests/e2e/accessibility.sh"
start_accessibility_bus

# Enough updates that the run is still going after a few answers.
make_long_cache 300 10
write_list "${LONG_IDS[@]}"

/usr/bin/python3 "$E2E_ROOT/tests/e2e/atspi_listener.py" >"$E2E_TMP/heard" 2>"$E2E_TMP/listener.err" &
listener=$!
e2e_defer e2e_stop "$listener"
e2e_show_on_failure "$E2E_TMP/listener.err"
wait_for_ready "$E2E_TMP/heard" "the listener did not get onto the accessibility bus" "$listener"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_sorvik
window=$(ready_window 30)
e2e_press "$window" alt+r
_answered() { (($(grep -c '^value ' "$E2E_TMP/heard") >= 3)); }
# shellcheck disable=SC2016 # expanded by e2e_poll when it gives up
e2e_poll -w 'cat "$E2E_TMP/heard"' 60 "the listener heard nothing of the run" _answered
heard=$(grep -m 3 '^value ' "$E2E_TMP/heard")
if [[ -n $(windows_now Information) ]] || _updates_done "$LONG_COUNT"; then
    e2e_fail "the listener's questions were answered only after the run: $heard"
fi
echo "answered during the run:"
echo "$heard"
while read -r _ value _ maximum _; do
    ((value < maximum)) || e2e_fail "an answer during the run gave the bar as full: $heard"
done <<<"$heard"
grep -q "role 'progress bar' name 'Listed updates removed'$" <<<"$heard" ||
    e2e_fail "the bar is not named after what it measures: $heard"

# Close pressed through the screen reader while the run goes on is input
# like any other: the run goes on to its box, and the window stays after OK.
_updates_done "$LONG_COUNT" && e2e_fail "the run was over before Close was pressed"
/usr/bin/python3 "$E2E_ROOT/tests/e2e/atspi_press.py" Close >"$E2E_TMP/press.out" 2>&1 ||
    e2e_fail "Close could not be pressed through the bus: $(cat "$E2E_TMP/press.out")"
_updates_done "$LONG_COUNT" && e2e_fail "the press was answered only after the run"
box=$(e2e_wait_window "$SORVIK_PID" Information 60)
# Longer than the press a button makes of an action (a tenth of a second).
sleep "$(e2e_scaled 1)"
press_ok "$box" Information
sleep "$(e2e_scaled 1)"
[[ -n $(windows_now "$TITLE") ]] || e2e_fail "Close, pressed during the run, closed the window"
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
expect_rows UPDATE_DEPENDENCY "K$LONG_COUNT" 0
echo ok
