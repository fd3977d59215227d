#!/usr/bin/env bash
# With the product running (a Windows process holding the named mutex
# "Brindle.Vestrel", in the session's namespace or, with GUARD_NAME, another
# one), the "already running" box comes before the main window; after OK the
# program ends, its log has that one line and no backup is made.
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
e2e_start_display
. "$(dirname "$0")/wine.sh"
make_cache A
write_list A
hold_guard ${GUARD_NAME:+"$GUARD_NAME"}
start_sorvik
box=$(e2e_wait_window "$SORVIK_PID" Error 60)
[[ -z $(windows_now "$TITLE") ]] || e2e_fail "the main window came before the box"
press_ok "$box" Error
e2e_expect_exit "$SORVIK_PID" 0 30
[[ $(grep -c . "$(log_file)") -eq 1 ]] || e2e_fail "the log holds more than its one line"
expect_log_entry first "An instance of this application or an instance of Vestrel is already running."
[[ -z $(ls "$PRODUCT/db" | grep before_repair_on_ || true) ]] || e2e_fail "a backup was made"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo ok
