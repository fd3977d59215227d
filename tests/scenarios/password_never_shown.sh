# shellcheck shell=bash
# The real program through a clean run and several failures, each ended as a
# person would: the database password turns up in none of its output (its
# standard output and error, the run log, anything else it left behind).
# drivers: linux

# Quotes, a percent sign and a non-ASCII letter, to tempt any quoting or
# formatting that might pass it on.
SECRET=$'e2e-S3cr3t-\'"%1;\u03a9'
export SORVIK_DB_PASSWORD=$SECRET

fresh() {
    rm -f "$PRODUCT/Sorvik.ini"
    fresh_cache A B
}

no_secret() {
    local found
    found=$(grep -raFl -D skip --exclude=Sorvik.ini -- "$SECRET" "$E2E_TMP" || true)
    [[ -z $found ]] || e2e_fail "$1: the password is in $found"
    found=$(grep -raFl -D skip --exclude=Sorvik.ini -- "S3cr3t" "$E2E_TMP" || true)
    [[ -z $found ]] || e2e_fail "$1: part of the password is in $found"
}

# Start-up fails: the box comes first, and after OK the program ends by itself.
failed_start() {
    start_sorvik
    answer_error_box
}

# Ready: Repair, answer the box, then close with Esc.
repair_then_close() {
    local window box
    start_sorvik
    window=$(ready_window)
    e2e_press "$window" alt+r
    box=$(e2e_wait_window "$SORVIK_PID" "$1" 30)
    e2e_press "$box" Return
    e2e_wait_no_window "$SORVIK_PID" "$1" 10
    e2e_press "$window" Escape
}


fresh
repair_then_close Information
e2e_expect_exit "$SORVIK_PID" 0 15
expect_log_entry last "Done."
no_secret "a clean run"

fresh
head -c 40000 /dev/urandom >"$PRODUCT/db/Updatecache.fdb"
failed_start
grep -qF "ERROR (EIBInterBaseError)" "$(log_file)" || e2e_fail "random bytes were taken for a database"
no_secret "not a database"

fresh
printf 'DROP TABLE UPDATE_LOG;\n' | isql-fb -q -u "$DB_USER" -p x "$PRODUCT/db/Updatecache.fdb"
repair_then_close Error
e2e_expect_exit "$SORVIK_PID" 0 15
grep -qF "Table unknown" "$(log_file)" || e2e_fail "the missing table is not in the log"
no_secret "a table missing"

fresh
unset SORVIK_DB_PASSWORD
printf '[Database]\nPassword=%s\n' "$SECRET" >"$PRODUCT/Sorvik.ini"
chmod 644 "$PRODUCT/Sorvik.ini"
failed_start
grep -qF "chmod 600" "$(log_file)" || e2e_fail "the refused settings file is not in the log"
no_secret "settings file readable by others"
export SORVIK_DB_PASSWORD=$SECRET

fresh
echo "in the way" >"$PRODUCT/log"
repair_then_close Information
answer_error_box
no_secret "log folder blocked"
echo ok
