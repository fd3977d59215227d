# shellcheck shell=bash
# At 150 % and 200 % (144 and 192 dots per inch) on a 1280x800 screen, the
# access-failure box keeps each of its four lines on one line: it is as tall
# as at 96 dots per inch, scaled, not a line or more taller because Qt
# wrapped the text at half the screen's width.
# drivers: wine wine32
write_list A

# box_size DPI : the access-failure box's own size at DPI, as "W H".
box_size() {
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        e2e_fail "could not set $1 dots per inch"
    "$WINESERVER" -w
    rm -rf "$PRODUCT/log"
    start_sorvik
    local box
    box=$(e2e_wait_window "$SORVIK_PID" Error 15)
    e2e_wait_active "$box"
    _e2e_stable_picture "$box" "$E2E_TMP/box-$1.png"
    e2e_client_geometry "$box"
    read -r _ _ w h <<<"$REPLY"
    press_ok "$box" Error
    e2e_expect_exit "$SORVIK_PID" 0 15
    REPLY="$w $h"
}

box_size 96
read -r w96 h96 <<<"$REPLY"
for dpi in 144 192; do
    box_size "$dpi"
    read -r w h <<<"$REPLY"
    # Scaling rounds each part on its own: a few pixels either way.
    ((h <= h96 * dpi / 96 + 8)) ||
        e2e_fail "at $dpi dpi the box is ${w}x$h, taller than ${w96}x$h96 scaled: its lines wrap (see $E2E_TMP/box-$dpi.png)"
    ((w <= 1280)) || e2e_fail "at $dpi dpi the box is wider than the screen: ${w}x$h"
done
echo ok
