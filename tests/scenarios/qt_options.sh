# shellcheck shell=bash
# The tool takes no command-line arguments: Qt's own options given to it
# (a title, a style, a style sheet, mirrored controls, a geometry, another
# platform or plugin folder) change nothing. The window must look as it does
# without them, to the pixel, and the run must go on as usual.
# drivers: linux wine wine32
provide_client
printf 'QWidget { background: red; }\n' >"$E2E_TMP/red.qss"
make_cache A
write_list A

# picture NAME : starts the program, takes a picture of its ready window and closes it.
picture() {
    local window
    rm -rf "$PRODUCT/log"
    start_sorvik
    window=$(ready_window)
    _e2e_stable_picture "$window" "$E2E_TMP/$1.png"
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 15
}

picture plain
SORVIK_ARGS=(-qwindowtitle Hijacked -style fusion -stylesheet "$E2E_TMP/red.qss" -reverse
    -qwindowgeometry 200x300+0+0 -platform offscreen -platformpluginpath "$E2E_TMP")
picture with-options
cmp -s "$E2E_TMP/plain.png" "$E2E_TMP/with-options.png" ||
    e2e_fail "the window with Qt's options differs from the one without (see $E2E_TMP/*.png)"
start_sorvik
repair_and_close Information
expect_rows UPDATE_CACHE A 0
echo ok
