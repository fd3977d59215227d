# shellcheck shell=bash
# log/ is a link to another user's private folder: the program never writes
# through it. The entries go to the user's private fallback folder, finished
# there once the save refused the link (the access-failure box says so).
# drivers: linux
make_cache A
write_list A
other=$E2E_TMP/other
mkdir -m 0700 "$other"
ln -s "$other" "$PRODUCT/log"
start_sorvik
window=$(ready_window)
e2e_press "$window" Escape
answer_error_box
[[ -z $(ls -A "$other") ]] || e2e_fail "written through the link: $(ls -A "$other")"
[[ -L $PRODUCT/log ]] || e2e_fail "the link was replaced"
saved=("$FALLBACK_LOGS"/Sorvik_*.log)
[[ ${#saved[@]} -eq 1 && -f ${saved[0]} ]] || e2e_fail "expected one finished run log in the fallback folder, found: $(ls -A "$FALLBACK_LOGS")"
entries=$(log_entries "${saved[0]}")
[[ $(head -n 3 <<<"$entries" | tail -n 1) == "Runing the application." ]] || e2e_fail "the run log holds"$'\n'"$entries"
[[ $(tail -n 1 <<<"$entries") == "Application ERROR (EFCreateError) with message: [Cannot create file \"$PRODUCT/log/Sorvik_"*".log\". The folder is a link, which is never followed.]." ]] ||
    e2e_fail "the run log ends with '$(tail -n 1 <<<"$entries")'"
echo ok
