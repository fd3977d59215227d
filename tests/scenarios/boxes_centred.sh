# shellcheck shell=bash
# The main window and every kind of box stand in the middle of the screen by
# the frames the window manager gave them: the start-up error box, the
# application-wide box before the window (guard held) and after it (closing
# fails), and a repair's outcome box. A box with no window shown is still
# modal, on top, active and drawn.
# drivers: linux

# lone_box WHAT: the Error box that comes with no main window shown is checked
# and answered with OK.
lone_box() {
    local box
    box=$(e2e_wait_window "$SORVIK_PID" Error 15)
    [[ -z $(windows_now "$TITLE") ]] || e2e_fail "$1: the main window is shown with the box"
    e2e_wait_active "$box"
    e2e_expect_centred "$box" "$1"
    e2e_expect_wm_state "$box" _NET_WM_STATE_MODAL
    e2e_expect_topmost "$box"
    e2e_expect_active "$box"
    e2e_expect_drawn "$box" "$1"
    e2e_press "$box" Return
    e2e_expect_exit "$SORVIK_PID" 0 15
}

# Start-up fails in FormCreate's own trap: no cache.
write_list A
start_sorvik
lone_box "the start-up error box"
expect_log_entry last "Terminating the application."

# Ready window, a repair, and a close that fails (a file where the log folder belongs).
rm -rf "$PRODUCT/log"
make_cache A KEEP
echo "in the way" >"$PRODUCT/log"
start_sorvik
window=$(ready_window)
e2e_expect_centred "$window" "the main window"
e2e_press "$window" alt+r
box=$(e2e_wait_window "$SORVIK_PID" Information 30)
e2e_wait_active "$box"
e2e_expect_centred "$box" "the Information box"
e2e_press "$box" Return
e2e_wait_no_window "$SORVIK_PID" Information 10
e2e_press "$window" Escape
lone_box "the application-wide box on closing"

# The guard held elsewhere: the application-wide box before any window.
rm -f "$PRODUCT/log"
hold_guard
start_sorvik
lone_box "the application-wide box at start-up"
expect_log_entry last "$ALREADY_RUNNING_TEXT"
echo ok
