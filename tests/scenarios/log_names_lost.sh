# shellcheck shell=bash
# The unfinished file loses its name and the save at Close cannot write log/:
# at the ready window log/ is deleted and made again immutable (chattr +i
# stops root too). The repair still reports every update, and Close shows the
# access-failure box; afterwards every entry of the run, the "Successfully
# removed" records and the failed save's own included, is in a finished run
# log in the user's private fallback folder, made from the open file, and
# nothing is left unfinished.
# drivers: linux
command -v chattr >/dev/null || e2e_fail "chattr is missing (e2fsprogs)"
make_cache A B KEEP
write_list A B
start_sorvik
window=$(ready_window)
rm -rf "$PRODUCT/log"
mkdir "$PRODUCT/log"
chattr +i "$PRODUCT/log" || e2e_fail "this file system takes no immutable folders"
e2e_defer chattr -i "$PRODUCT/log"
box=$(press_repair "$window" Information)
press_ok "$box" Information
e2e_press "$window" Escape
answer_error_box
expect_update A gone
expect_update B gone
[[ -z $(ls -A "$PRODUCT/log") ]] || e2e_fail "log/ got: $(ls -A "$PRODUCT/log")"
saved=("$FALLBACK_LOGS"/Sorvik_*.log)
[[ ${#saved[@]} -eq 1 && -f ${saved[0]} ]] || e2e_fail "expected one finished run log in the fallback folder, found: $(ls -A "$FALLBACK_LOGS")"
left=("$FALLBACK_LOGS"/*.unfinished)
[[ ! -e ${left[0]} ]] || e2e_fail "an unfinished run log is left: ${left[*]}"
[[ $(stat -c %a "${saved[0]}") == 600 ]] || e2e_fail "the fallback run log is $(stat -c %a "${saved[0]}")"
entries=$(log_entries "${saved[0]}")
expect_removals_logged "$entries" A B
grep -qxF "Done." <<<"$entries" || e2e_fail "no Done."
[[ $(tail -n 1 <<<"$entries") == "Application ERROR (EFCreateError) with message: [Cannot create file \"$PRODUCT/log/Sorvik_"*".log\". Operation not permitted]." ]] ||
    e2e_fail "the run log ends with '$(tail -n 1 <<<"$entries")'"
echo ok
