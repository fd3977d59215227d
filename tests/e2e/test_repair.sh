#!/usr/bin/env bash
# The whole job as a person does it: Alt+R, the box, OK, Esc; then the log,
# the backup and the database. Leaves a picture of the ready window.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/product.sh"
e2e_start_display
make_cache A17 "O'Brien" KEEP
write_list A17 "O'Brien"
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 15)
sleep 0.5
if [[ -n ${E2E_ARTIFACTS:-} ]]; then
    mkdir -p "$E2E_ARTIFACTS"
    e2e_screenshot "$window" "$E2E_ARTIFACTS/window.png"
fi
e2e_press "$window" alt+r
box=$(e2e_wait_window "$SORVIK_PID" Information 30)
e2e_press "$box" Return
e2e_wait_no_window "$SORVIK_PID" Information 10
[[ -n $(windows_now "$TITLE") ]] || e2e_fail "the window went away after the repair"
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15

expect_log_entry last "Done."
grep -qF "Update no. [2] with ID [O'Brien] - Successfully removed." "$(log_file)" || e2e_fail "no line for the second update"
[[ $(grep -c . "$(log_file)") -eq 38 ]] || e2e_fail "the log does not hold the 38 entries of a two-update run"
for table in FILES_TO_COPY UPDATE_CACHE UPDATE_DEPENDENCY UPDATE_LOG; do
    expect_rows "$table" A17 0
    expect_rows "$table" "O'Brien" 0
done
expect_rows FILES_TO_COPY KEEP 3
expect_rows UPDATE_LOG KEEP 1
backup=$(ls "$PRODUCT"/db/Updatecache.before_repair_on_*)
cmp -s "$backup" "$E2E_TMP/cache.before" || e2e_fail "the backup differs from the cache as it was"
expect_only_the_run_log
echo ok
