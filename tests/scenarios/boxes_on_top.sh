# shellcheck shell=bash
# Both outcome boxes of a repair as a person meets them: modal, above the
# always-on-top main window in the window manager's stacking, the active
# window, and drawn on the screen where they stand, even after a click on the
# window; OK then returns to the window.
# drivers: linux

# repair_box TITLE: Repair in a ready window, then the box TITLE is checked and
# answered with OK; the window is closed with Esc.
repair_box() {
    local title=$1 window box
    start_sorvik
    window=$(ready_window)
    e2e_press "$window" alt+r
    box=$(e2e_wait_window "$SORVIK_PID" "$title" 60)
    e2e_expect_wm_state "$box" _NET_WM_STATE_MODAL
    e2e_expect_stacked_above "$box" "$window"
    e2e_expect_active "$box"
    e2e_expect_drawn "$box" "$title"
    # A click on the window, which the box blocks, must not bring the window over it.
    e2e_frame_geometry "$window"
    read -r fx fy _ _ <<<"$REPLY"
    xdotool mousemove $((fx + 100)) $((fy + 8)) click 1
    # Nothing to wait on: the window manager's answer to the click is what is
    # checked, and a right answer changes nothing (a slower driver takes longer
    # to give a wrong one).
    sleep "$(e2e_scaled 0.5)"
    e2e_expect_stacked_above "$box" "$window"
    e2e_expect_drawn "$box" "$title-after-click"
    e2e_press "$box" Return
    e2e_wait_no_window "$SORVIK_PID" "$title" 10
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 15
}

fresh_cache A KEEP
repair_box Information
expect_log_entry last "Done."

fresh_cache A KEEP
printf 'DROP TABLE UPDATE_LOG;\n' | isql-fb -q -u "$DB_USER" -p x "$PRODUCT/db/Updatecache.fdb"
repair_box Error
grep -qF "Table unknown" "$(log_file)" || e2e_fail "the missing table is not in the log"
echo ok
