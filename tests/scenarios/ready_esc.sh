# shellcheck shell=bash
# Ready, then Esc: the connection closes, the guard is free again, the log is
# written, and the database is as it was.
# drivers: linux
make_cache A B
write_list A
start_sorvik
window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 15)
guard_is_free && e2e_fail "the guard is not held while the tool runs"
wait_ready
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
expect_log_entry last "Runing the application."
guard_is_free || e2e_fail "the guard was not released"
expect_update A whole
expect_backup_unchanged
expect_only_the_run_log
echo ok
