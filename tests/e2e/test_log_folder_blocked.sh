#!/usr/bin/env bash
# A plain file where the log folder belongs: closing reports the failure in the
# application-wide error box, and the program still ends with 0.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/product.sh"
e2e_start_display
make_cache A
write_list A
echo "in the way" >"$PRODUCT/log"
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 15)
sleep 0.5
e2e_press "$window" Escape
box=$(e2e_wait_window "$SORVIK_PID" Error 15)
e2e_press "$box" Return
e2e_expect_exit "$SORVIK_PID" 0 15
[[ $(cat "$PRODUCT/log") == "in the way" ]] || e2e_fail "the file in the way was touched"
guard_is_free || e2e_fail "the guard was not released"
echo ok
