#!/usr/bin/env bash
# A real repair under Wine through the client library: one ID with a quote in
# it, Alt+R, the box, OK, Esc; then the 21-entry log, the database and the
# backup. With WINE_SCREENSHOT set, leaves a picture of the ready window there.
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
e2e_start_display
. "$(dirname "$0")/wine.sh"
use_client_bridge
make_cache "O'Brien" KEEP
write_list "O'Brien"
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 60)
wait_ready
# Repair is enabled right after that entry, and its paint shows nothing to
# wait on; under emulation a paint takes a good part of a second.
sleep 1
[[ -z ${WINE_SCREENSHOT:-} ]] || e2e_screenshot "$window" "$WINE_SCREENSHOT"
box=$(press_repair "$window" Information)
press_ok "$box" Information
e2e_wait_no_window "$SORVIK_PID" Information 10
[[ -n $(windows_now "$TITLE") ]] || e2e_fail "the window went away after the repair"
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 30

log=$(log_file)
expect_log_entry first "Database connection opened to: [${WIN_PRODUCT}db\\Updatecache.fdb]."
expect_log_entry last "Done."
grep -qF "Update no. [1] with ID [O'Brien] - Successfully removed." "$log" || e2e_fail "no line for the update"
[[ $(grep -c . "$log") -eq 21 ]] || e2e_fail "the log does not hold the 21 entries of a one-update run"
[[ $(grep -c $'\r$' "$log") -eq 21 ]] || e2e_fail "the log's lines do not all end in CR LF"
for table in FILES_TO_COPY UPDATE_CACHE UPDATE_DEPENDENCY UPDATE_LOG; do
    expect_rows "$table" "O'Brien" 0
done
expect_rows FILES_TO_COPY KEEP 3
expect_rows UPDATE_LOG KEEP 1
backup=$(ls "$PRODUCT"/db/Updatecache.before_repair_on_*)
cmp -s "$backup" "$E2E_TMP/cache.before" || e2e_fail "the backup differs from the cache as it was"
echo ok
