# shellcheck shell=bash
# The run shows from its first updates: once a few pixels' worth of steps
# are done, the bar's filled part is on the screen, and Repair is drawn
# disabled, although the repair keeps the message loop busy.
# drivers: linux wine wine32
. "$E2E_ROOT/tests/e2e/screen.sh"
provide_client

# The unfinished run log: what the run has done so far.
steps_logged() {
    cat "$PRODUCT"/log/* 2>/dev/null | grep -c 'Successfully removed update' || true
}

# 2,000 updates, 8,000 steps: a step is far less than a pixel of the bar.
make_long_cache 2000 20
write_list "${LONG_IDS[@]}"
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 15)
wait_ready
# Where the window stands once it is ready: under emulation it is centred
# on its real frame well after it first shows.
read -r WIN_LEFT WIN_TOP < <(window_origin "$window")
# Repair is enabled right after that entry; its picture shows when it is drawn.
repair_drawn_enabled() {
    import -window root "$E2E_TMP/ready.png"
    ready_dark=$(repair_caption_darkest "$E2E_TMP/ready.png" "$WIN_LEFT" "$WIN_TOP")
    ((ready_dark < 80))
}
e2e_poll -i 0.2 -w 'echo " (darkest $ready_dark)"' 10 "Repair is not drawn enabled when the program is ready" \
    repair_drawn_enabled

repair_until_the_first_commit "$window" 15
# Six pixels' worth of steps: the bar must show them (half of them under
# Wine, which brings what was painted to the screen in batches).
wanted=$((8000 * 6 / (BAR_W - 6) + 1))
steps_reached() { (($(steps_logged) >= wanted)); }
# A deadline only (the picture is taken as soon as they are done): in
# emulation on a loaded machine 15 s, scaled, were too few.
e2e_poll -i 0.02 60 "the repair did not get to $wanted steps" steps_reached
done_before=$(steps_logged)
import -window root "$E2E_TMP/running.png"
[[ -z $(windows_now Information) ]] || e2e_fail "the repair was over before the picture was taken"
width=$(bar_filled_width "$E2E_TMP/running.png" "$WIN_LEFT" "$WIN_TOP")
dark=$(repair_caption_darkest "$E2E_TMP/running.png" "$WIN_LEFT" "$WIN_TOP")
echo "after $done_before of 8000 steps: bar filled $width px, Repair caption darkest $dark (ready: $ready_dark)"
((width > 0 && 2 * width >= (BAR_W - 6) * done_before / 8000)) ||
    e2e_fail "the bar shows $width px after $done_before of 8000 steps"
((dark > ready_dark + 40)) || e2e_fail "Repair is still drawn enabled during the run (darkest $dark)"
# The picture of the run under way: an eighth of the bar filled.
if [[ -n ${PICTURES:-} ]]; then
    an_eighth() { (($(steps_logged) >= 1000)); }
    e2e_poll -i 0.2 60 "the repair did not get to 1000 steps" an_eighth
    picture running "$window" now
fi
echo ok
