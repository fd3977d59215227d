#!/usr/bin/env bash
# With the product running, the "already running" box comes before the main
# window; after OK the program ends and its log says why. The product is
# played twice, each time in a run of this script of its own: by the holder,
# and by flock(1) on the guard's lock file, as any other program taking that
# lock would.
set -euo pipefail
if [[ $# -eq 0 ]]; then
    for holder in hold_guard hold_guard_with_flock; do
        bash "$0" "$holder" || { echo "e2e: FAIL: with the guard held by $holder" >&2; exit 1; }
    done
    echo ok
    exit 0
fi
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/product.sh"
e2e_start_display
make_cache A
write_list A
"$1"
start_sorvik
box=$(e2e_wait_window "$SORVIK_PID" Error 15)
[[ -z $(windows_now "$TITLE") ]] || e2e_fail "the main window came before the box"
e2e_press "$box" Return
e2e_expect_exit "$SORVIK_PID" 0 15
expect_log_entry first "An instance of this application or an instance of Vestrel is already running."
expect_log_entry last "An instance of this application or an instance of Vestrel is already running."
[[ -z $(ls "$PRODUCT/db" | grep before_repair_on_ || true) ]] || e2e_fail "a backup was made"
cmp -s "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before" || e2e_fail "the cache changed"
echo "ok with $1"
