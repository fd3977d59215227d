# shellcheck shell=bash
# Another program follows the unfinished run log as it grows, sharing reading
# and writing but not deleting (as PowerShell's Get-Content -Wait does), so
# the file cannot be renamed at the end: the finished log is written whole
# under its name instead, with every entry, and no box says the save failed.
# drivers: wine wine32
_ended_or_error_box() {
    _e2e_ended "$SORVIK_PID" || [[ -n $(windows_now Error) ]]
}

provide_client
make_cache A17 KEEP
write_list A17
start_sorvik
window=$(ready_window)
unfinished=$(unfinished_log)
hold_until_the_end "$WINE" "$LOG_FOLLOWER" "${WIN_PRODUCT}log\\${unfinished##*/}"
box=$(press_repair "$window" Information)
press_ok "$box" Information
e2e_press "$window" Escape
e2e_poll 15 "the program neither ended nor showed a box after Esc" _ended_or_error_box
[[ -z $(windows_now Error) ]] || e2e_fail "the save of the run log was reported as failed"
e2e_expect_exit "$SORVIK_PID" 0 15

expect_log_entry first "Database connection opened to: [$SHOWN_CACHE]."
expect_log_entry last "Done."
grep -qF "Update no. [1] with ID [A17] - Successfully removed." "$(log_file)" || e2e_fail "no line for the update"
# The follower saw the entries, and, where its file is still there, the
# finished log holds just what it held.
grep -qaF 'Runing the application.' "$E2E_TMP/holder.out" || e2e_fail "the follower read nothing"
[[ ! -e $unfinished ]] || cmp -s "$unfinished" "$(log_file)" ||
    e2e_fail "the finished log differs from the unfinished one"
expect_update A17 gone
expect_update KEEP whole
echo ok
