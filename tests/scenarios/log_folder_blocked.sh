# shellcheck shell=bash
# A plain file where the log folder belongs: closing reports the failure in the
# application-wide error box, and the program still ends with 0. The entries,
# the failure's own included, are in a finished run log in the user's private
# fallback folder ($XDG_STATE_HOME/Sorvik, mode 0700; the file 0600), with no
# unfinished file left, never in the temporary folder or the working
# directory.
# drivers: linux
make_cache A
write_list A
echo "in the way" >"$PRODUCT/log"
mkdir "$E2E_TMP/tmp"
TMPDIR=$E2E_TMP/tmp start_sorvik
window=$(ready_window)
e2e_press "$window" Escape
answer_error_box
[[ $(cat "$PRODUCT/log") == "in the way" ]] || e2e_fail "the file in the way was touched"
guard_is_free || e2e_fail "the guard was not released"
kept=("$XDG_STATE_HOME"/Sorvik/*)
[[ ${#kept[@]} -eq 1 && ${kept[0]} == "$XDG_STATE_HOME"/Sorvik/Sorvik_*.log ]] || e2e_fail "expected one finished run log, found: ${kept[*]}"
[[ $(stat -c %a "${kept[0]}") == 600 && $(stat -c %a "$XDG_STATE_HOME/Sorvik") == 700 ]] ||
    e2e_fail "the fallback is not private: $(stat -c '%a %n' "${kept[0]}" "$XDG_STATE_HOME/Sorvik")"
[[ -z $(ls -A "$E2E_TMP/tmp") ]] || e2e_fail "the temporary folder got: $(ls -A "$E2E_TMP/tmp")"
first=$(head -n 1 "${kept[0]}")
[[ ${first%$'\r'} == *"] Database connection opened to: [$PRODUCT/db/Updatecache.fdb]." ]] ||
    e2e_fail "the run log starts with '$first'"
last=$(tail -n 1 "${kept[0]}")
[[ ${last%$'\r'} == *"] Application ERROR (EFCreateError) with message: [Cannot create the folder \"$PRODUCT/log/\". A file of that name is in the way.]." ]] ||
    e2e_fail "the run log ends with '$last'"
echo ok
