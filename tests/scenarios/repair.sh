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
# Four steps a table and a line for each update, between the two entries of
# the connection's test and the two of the run's start and end.
entries=$((2 * (4 * ${#UPDATE_CACHE_TABLES[@]} + 1) + 4))
[[ $(grep -c . "$log") -eq $entries ]] || e2e_fail "the log does not hold the $entries entries of a two-update run"
[[ $(grep -c $'\r$' "$log") -eq $entries ]] || e2e_fail "the log's lines do not all end in CR LF"
expect_update A17 gone
expect_update "O'Brien" gone
expect_update KEEP whole
expect_backup_unchanged
expect_only_the_run_log
echo ok
