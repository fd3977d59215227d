#!/usr/bin/env bash
# While the repair keeps the program's loop busy, the progress bar still
# paints: on the screen, its filled part grows from one picture to the next.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/product.sh"

# Without an index every DELETE scans its table: the run lasts long enough
# for several pictures.
make_cache --files 20 --no-index --generate K 1000 KEEP
ids=()
for ((i = 1; i <= 1000; i++)); do ids+=("K$i"); done
write_list "${ids[@]}"
CACHE=$PRODUCT/db/Updatecache.fdb

# The bar's place in the window, as the window's description gives it.
BAR_X=118 BAR_Y=59 BAR_W=365 BAR_H=17

# The filled width of the bar in a picture of the screen: along its middle
# row, the columns from its left end that differ clearly from its empty right end.
filled_width() {
    local shot=$1 x=$2 y=$3
    convert "$shot" -crop "$((BAR_W - 6))x1+$((x + BAR_X + 3))+$((y + BAR_Y + BAR_H / 2))" +repage \
        -depth 8 txt:- | awk -F'[(),]' '
        NR > 1 { r[NR - 2] = $6; g[NR - 2] = $7; b[NR - 2] = $8; n = NR - 1 }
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

e2e_start_display
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 30)
sleep 0.5
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { print x, $NF }')
e2e_screenshot root "$E2E_TMP/ready.png"
empty=$(filled_width "$E2E_TMP/ready.png" "$left" "$top")
((empty == 0)) || e2e_fail "the bar is not empty before the repair ($empty)"

repair_until_the_first_commit "$window" 60
widths=()
for shot in 1 2 3; do
    sleep 2
    kill -0 "$SORVIK_PID" 2>/dev/null || e2e_fail "the program ended during the repair"
    [[ -z $(windows_now Information) ]] || e2e_fail "the repair was over before the pictures were taken"
    import -window root "$E2E_TMP/shot$shot.png"
    widths+=("$(filled_width "$E2E_TMP/shot$shot.png" "$left" "$top")")
done
echo "filled width of the bar in the pictures: ${widths[*]}"
((widths[0] > 0)) || e2e_fail "the bar painted nothing during the repair: ${widths[*]}"
((widths[1] > widths[0] && widths[2] > widths[1])) || e2e_fail "the bar did not grow while the repair ran: ${widths[*]}"
echo ok
