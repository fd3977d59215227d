# shellcheck shell=bash
# The run shows from its first updates: once a few pixels' worth of steps
# are done, the bar's filled part is on the screen, and Repair is drawn
# disabled, although the repair keeps the message loop busy. Source after a
# driver (tests/e2e/product.sh, or tests/wine/wine.sh with its client).

# The places in the window, as the window's description gives them.
BAR_X=118 BAR_Y=59 BAR_W=365 BAR_H=17
REPAIR_X=282 REPAIR_Y=88 REPAIR_W=118 REPAIR_H=25

# Pixels along a row of a picture: "r g b" per column.
_row_pixels() {
    convert "$1" -crop "${2}x1+$3+$4" +repage -depth 8 txt:- | awk -F'[(),]' 'NR > 1 { print $2, $3, $4 }'
}

# The filled width of the bar in a picture: along its middle row, the columns
# from its left end that differ clearly from its empty right end.
bar_filled_width() {
    _row_pixels "$1" $((BAR_W - 6)) $((WIN_LEFT + BAR_X + 3)) $((WIN_TOP + BAR_Y + BAR_H / 2)) | awk '
        { r[n] = $1; g[n] = $2; b[n] = $3; n++ }
        END {
            er = r[n - 1]; eg = g[n - 1]; eb = b[n - 1]; w = 0
            for (i = 0; i < n; i++) {
                d = (r[i] > er ? r[i] - er : er - r[i]) + (g[i] > eg ? g[i] - eg : eg - g[i]) + (b[i] > eb ? b[i] - eb : eb - b[i])
                if (d < 60) break
                w++
            }
            print w
        }'
}

# The darkest grey inside the Repair button's caption area: black text when
# it is enabled, grey when it is disabled.
repair_caption_darkest() {
    convert "$1" -crop "$((REPAIR_W - 8))x$((REPAIR_H - 10))+$((WIN_LEFT + REPAIR_X + 4))+$((WIN_TOP + REPAIR_Y + 5))" \
        +repage -colorspace Gray -format '%[fx:int(255*minima.intensity)]' info:
}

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
read -r WIN_LEFT WIN_TOP < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { print x, $NF }')
until cat "$PRODUCT"/log/* 2>/dev/null | grep -q 'Runing the application.'; do
    _e2e_ended "$SORVIK_PID" && e2e_fail "the program ended before it was ready"
    sleep 0.05
done
sleep 0.3 # the enabled button is painted after the entry is logged; nothing shows when
import -window root "$E2E_TMP/ready.png"
ready_dark=$(repair_caption_darkest "$E2E_TMP/ready.png")
((ready_dark < 80)) || e2e_fail "Repair is not drawn enabled when the program is ready (darkest $ready_dark)"

repair_until_the_first_commit "$window" 60
# Six pixels' worth of steps: the bar must show at least four of them.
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
width=$(bar_filled_width "$E2E_TMP/running.png")
dark=$(repair_caption_darkest "$E2E_TMP/running.png")
echo "after $done_before of 8000 steps: bar filled $width px, Repair caption darkest $dark (ready: $ready_dark)"
# Under Wine what was painted reaches the screen in batches: half is enough there.
((width > 0 && 2 * width >= (BAR_W - 6) * done_before / 8000)) ||
    e2e_fail "the bar shows $width px after $done_before of 8000 steps"
((dark > ready_dark + 40)) || e2e_fail "Repair is still drawn enabled during the run (darkest $dark)"
echo ok
