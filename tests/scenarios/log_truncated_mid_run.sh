# shellcheck shell=bash
# Another process of the same user cuts the run's unfinished file to nothing
# (truncate -s 0) at the ready window. The program must not die of it (the
# entries go into the file through a mapping of it, which faults past the
# file's new end): the repair runs as usual, and the run log saved at Close
# holds every entry of the run, those the file lost included (the run still
# held them: they were written since the file's length was last looked at).
# drivers: linux
make_cache A B KEEP
write_list A B
start_sorvik
window=$(ready_window)
unfinished=$(unfinished_log)
truncate -s 0 "$unfinished"

box=$(press_repair "$window" Information)
press_ok "$box" Information
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
expect_update A gone
expect_update B gone
expect_update KEEP whole

log=$(log_file)
grep -qaP '\x00' "$log" && e2e_fail "the run log holds zero bytes"
entries=$(log_entries "$log")
expect_removals_logged "$entries" A B
grep -qxF "Runing the application." <<<"$entries" || e2e_fail "no start-up entries"
[[ $(tail -n 1 <<<"$entries") == "Done." ]] || e2e_fail "the run log ends with '$(tail -n 1 <<<"$entries")'"
[[ $(grep -c '^Successfully removed update ' <<<"$entries") == 8 ]] || e2e_fail "not each removal recorded once"
expect_only_the_run_log
echo ok
