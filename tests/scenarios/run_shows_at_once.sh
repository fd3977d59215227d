# shellcheck shell=bash
# The run shows from its first updates: once a few pixels' worth of steps
# are done, the bar's filled part is on the screen, and Repair is drawn
# disabled, although the repair keeps the message loop busy. Source after a
# driver (tests/e2e/product.sh, or tests/wine/wine.sh with its client).
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/screen.sh"

# The unfinished run log: what the run has done so far.
steps_logged() {
    cat "$PRODUCT"/log/* 2>/dev/null | grep -c 'Successfully removed update' || true
}

# 2,000 updates, 8,000 steps: a step is far less than a pixel of the bar.
make_cache --files 20 --no-index --generate K 2000 KEEP
ids=()
for ((i = 1; i <= 2000; i++)); do ids+=("K$i"); done
write_list "${ids[@]}"
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 60)
read -r WIN_LEFT WIN_TOP < <(window_origin "$window")
wait_ready
# Repair is enabled right after that entry; its picture shows when it is drawn.
_e2e_deadline 20
until=$REPLY
while :; do
    import -window root "$E2E_TMP/ready.png"
    ready_dark=$(repair_caption_darkest "$E2E_TMP/ready.png" "$WIN_LEFT" "$WIN_TOP")
    ((ready_dark < 80)) && break
    _e2e_passed "$until" && e2e_fail "Repair is not drawn enabled when the program is ready (darkest $ready_dark)"
    sleep 0.2
done

repair_until_the_first_commit "$window" 60
# Six pixels' worth of steps: the bar must show them (half of them under
# Wine, which brings what was painted to the screen in batches).
wanted=$((8000 * 6 / (BAR_W - 6) + 1))
_e2e_deadline 60
until=$REPLY
while (($(steps_logged) < wanted)); do
    _e2e_passed "$until" && e2e_fail "the repair did not get to $wanted steps"
    sleep 0.02
done
done_before=$(steps_logged)
import -window root "$E2E_TMP/running.png"
[[ -z $(windows_now Information) ]] || e2e_fail "the repair was over before the picture was taken"
width=$(bar_filled_width "$E2E_TMP/running.png" "$WIN_LEFT" "$WIN_TOP")
dark=$(repair_caption_darkest "$E2E_TMP/running.png" "$WIN_LEFT" "$WIN_TOP")
echo "after $done_before of 8000 steps: bar filled $width px, Repair caption darkest $dark (ready: $ready_dark)"
((width > 0 && 2 * width >= (BAR_W - 6) * done_before / 8000)) ||
    e2e_fail "the bar shows $width px after $done_before of 8000 steps"
((dark > ready_dark + 40)) || e2e_fail "Repair is still drawn enabled during the run (darkest $dark)"
echo ok
