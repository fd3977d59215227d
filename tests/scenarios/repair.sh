# shellcheck shell=bash
# The whole job as a person does it, through the real client: two IDs, one
# with a quote in it; Alt+R, the box, OK, Esc; then the 38-entry log in CR LF
# lines, the backup and the database. Pictures the ready window and the box.
# drivers: linux wine wine32
provide_client
make_cache A17 "O'Brien" KEEP
write_list A17 "O'Brien"
start_sorvik
window=$(ready_window)
# Repair is enabled right after that entry, and its paint shows nothing to
# wait on: the picture is the one that stays.
picture ready "$window"
box=$(press_repair "$window" Information)
picture repaired "$box"
press_ok "$box" Information
[[ -n $(windows_now "$TITLE") ]] || e2e_fail "the window went away after the repair"
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15

log=$(log_file)
expect_log_entry first "Database connection opened to: [$SHOWN_CACHE]."
expect_log_entry last "Done."
grep -qF "Update no. [2] with ID [O'Brien] - Successfully removed." "$log" || e2e_fail "no line for the second update"
[[ $(grep -c . "$log") -eq 38 ]] || e2e_fail "the log does not hold the 38 entries of a two-update run"
[[ $(grep -c $'\r$' "$log") -eq 38 ]] || e2e_fail "the log's lines do not all end in CR LF"
for table in FILES_TO_COPY UPDATE_CACHE UPDATE_DEPENDENCY UPDATE_LOG; do
    expect_rows "$table" A17 0
    expect_rows "$table" "O'Brien" 0
done
expect_rows FILES_TO_COPY KEEP 3
expect_rows UPDATE_LOG KEEP 1
expect_backup_unchanged
expect_only_the_run_log
echo ok
