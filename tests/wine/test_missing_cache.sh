#!/usr/bin/env bash
# Without the update cache: the access-failure box, then the program ends by
# itself; the log names the cache by its Windows path below the program folder.
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
e2e_start_display
. "$(dirname "$0")/wine.sh"
write_list A
start_sorvik
box=$(e2e_wait_window "$SORVIK_PID" Error 60)
[[ -z $(windows_now "$TITLE") ]] || e2e_fail "the main window came before the box"
press_ok "$box" Error
e2e_expect_exit "$SORVIK_PID" 0 30
expect_log_entry first "File not found: [${WIN_PRODUCT}db\\Updatecache.fdb]."
expect_log_entry last "Terminating the application."
grep -q $'\r$' "$(log_file)" || e2e_fail "the log's lines do not end in CR LF"
[[ ! -e $PRODUCT/db/Updatecache.fdb ]] || e2e_fail "a cache appeared"
echo ok
