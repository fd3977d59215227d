# shellcheck shell=bash
# With the product running, the "already running" box comes before the main
# window; after OK the window shows briefly and the program ends, its log
# holds that one line and no backup is made. The product is played by the
# driver's holder (on Windows a process holding the named mutex
# "Brindle.Vestrel", or GUARD_NAME), or by GUARD_HOLDER (guard_held_by_flock.sh).
# drivers: linux wine wine32
make_cache A
write_list A
${GUARD_HOLDER:-hold_guard} ${GUARD_NAME:+"$GUARD_NAME"}
# Every window the window manager takes on, as it happens: one that shows
# for a moment is still seen.
xprop -spy -root _NET_CLIENT_LIST >"$E2E_TMP/managed" 2>&1 &
e2e_defer kill $!
start_sorvik
box=$(e2e_wait_window "$SORVIK_PID" Error 15)
[[ -z $(windows_now "$TITLE") ]] || e2e_fail "the main window came before the box"
picture already-running "$box"
press_ok "$box" Error
e2e_expect_exit "$SORVIK_PID" 0 15
# After OK the main window shows briefly: the window manager has had a
# window besides the box.
others=$(grep -o '0x[0-9a-f]*' "$E2E_TMP/managed" | sort -u | grep -vx "$(printf '0x%x' "$box")" || true)
[[ -n $others ]] || e2e_fail "the main window never showed after the box"
[[ $(grep -c . "$(log_file)") -eq 1 ]] || e2e_fail "the log holds more than its one line"
expect_log_entry first "$ALREADY_RUNNING_TEXT"
[[ -z $(ls "$PRODUCT/db" | grep -F "$BACKUP_NAME" || true) ]] || e2e_fail "a backup was made"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
