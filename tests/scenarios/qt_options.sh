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

# looks COMMAND [ARG...] : starts the program, runs COMMAND with its ready
# window and the ARGs, and closes it.
looks() {
    local window
    rm -rf "$PRODUCT/log"
    start_sorvik
    window=$(ready_window)
    "$1" "$window" "${@:2}"
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 15
}

# Under Windows' own style the default button pulses: it goes through a few
# looks, each held about a second, as long as the window is shown. So the
# window with the options must look, at some moment of that cycle, exactly
# as the window without them did at one.
_looks_plain() {
    e2e_screenshot "$1" "$E2E_TMP/with-options.png"
    cmp -s "$E2E_TMP/plain.png" "$E2E_TMP/with-options.png"
}
_looks_plain_within_a_cycle() {
    e2e_poll 10 "the window with Qt's options differs from the one without (see $E2E_TMP/*.png)" _looks_plain "$1"
}

looks _e2e_stable_picture "$E2E_TMP/plain.png"
SORVIK_ARGS=(-qwindowtitle Hijacked -style fusion -stylesheet "$E2E_TMP/red.qss" -reverse
    -qwindowgeometry 200x300+0+0 -platform offscreen -platformpluginpath "$E2E_TMP")
looks _looks_plain_within_a_cycle
start_sorvik
repair_and_close Information
expect_rows UPDATE_CACHE A 0
echo ok
