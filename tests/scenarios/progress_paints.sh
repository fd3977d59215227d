# shellcheck shell=bash
# While the repair keeps the program's loop busy, the progress bar still
# paints: on the screen, its filled part grows from one picture to the next.
# drivers: linux
. "$E2E_ROOT/tests/e2e/screen.sh"

# Without an index every DELETE scans its table: the run lasts long enough
# for several pictures.
make_long_cache 1000 20
write_list "${LONG_IDS[@]}"
CACHE=$PRODUCT/db/Updatecache.fdb

start_sorvik
window=$(ready_window 30)
read -r left top < <(window_origin "$window")
e2e_screenshot root "$E2E_TMP/ready.png"
empty=$(bar_filled_width "$E2E_TMP/ready.png" "$left" "$top")
((empty == 0)) || e2e_fail "the bar is not empty before the repair ($empty)"

repair_until_the_first_commit "$window" 60
widths=()
for shot in 1 2 3; do
    # Pictures some way apart in the run: once it has logged its 50th, 100th
    # and 150th update, each 200 steps on from the last, whatever the time
    # that took (a loaded machine did a handful of steps in two seconds). The
    # bar takes each step before the entries after it are written, so a bar
    # that waited for the loop to be free would show nothing here.
    wait_updates_done $((shot * 50)) 60
    kill -0 "$SORVIK_PID" 2>/dev/null || e2e_fail "the program ended during the repair"
    [[ -z $(windows_now Information) ]] || e2e_fail "the repair was over before the pictures were taken"
    import -window root "$E2E_TMP/shot$shot.png"
    widths+=("$(bar_filled_width "$E2E_TMP/shot$shot.png" "$left" "$top")")
done
echo "filled width of the bar in the pictures: ${widths[*]}"
((widths[0] > 0)) || e2e_fail "the bar painted nothing during the repair: ${widths[*]}"
((widths[1] > widths[0] && widths[2] > widths[1])) || e2e_fail "the bar did not grow while the repair ran: ${widths[*]}"
echo ok
