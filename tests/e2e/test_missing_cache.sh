#!/usr/bin/env bash
# Without the update cache: the access-failure box first, then the window
# shows briefly and the program ends by itself.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/product.sh"
e2e_start_display
write_list A
start_sorvik
box=$(e2e_wait_window "$SORVIK_PID" Error 15)
[[ -z $(windows_now "$TITLE") ]] || e2e_fail "the main window came before the box"
e2e_press "$box" Return
e2e_expect_exit "$SORVIK_PID" 0 15
expect_log_entry first "File not found: [$PRODUCT/db/Updatecache.fdb]."
expect_log_entry last "Terminating the application."
[[ ! -e $PRODUCT/db/Updatecache.fdb ]] || e2e_fail "a cache appeared"
echo ok
