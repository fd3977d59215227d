# shellcheck shell=bash
# The product folder is moved (renamed) while the program waits at its ready
# window: the run log is saved beside its unfinished file in the moved
# folder, whole, and the old path gets no log/ of its own.
# drivers: linux
make_cache A
write_list A
start_sorvik
window=$(ready_window)
moved=$E2E_TMP/moved
mv "$PRODUCT" "$moved"
e2e_defer mv "$moved" "$PRODUCT"
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
[[ ! -e $PRODUCT ]] || e2e_fail "the old path got: $(ls -AR "$PRODUCT")"
logs=("$moved"/log/*)
[[ ${#logs[@]} -eq 1 && ${logs[0]} == "$moved"/log/Sorvik_*.log ]] || e2e_fail "the moved log/ holds: ${logs[*]}"
entries=$(log_entries "${logs[0]}")
want=$(printf '%s\n' "Database connection opened to: [$SHOWN_CACHE]." "Database connection test passed." "Runing the application.")
[[ $entries == "$want" ]] || e2e_fail "the run log holds"$'\n'"$entries"
echo ok
