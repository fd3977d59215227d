# shellcheck shell=bash
# Without a list file the program ends by itself and leaves nothing behind.
# drivers: linux wine wine32
make_cache A
start_sorvik
e2e_expect_exit "$SORVIK_PID" 0 15
[[ ! -e $PRODUCT/log ]] || e2e_fail "a log folder was created"
[[ -z $(ls "$PRODUCT/db" | grep -F "$BACKUP_NAME" || true) ]] || e2e_fail "a backup was made"
echo ok
