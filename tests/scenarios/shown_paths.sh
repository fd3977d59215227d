# shellcheck shell=bash
# Every path the program shows is in Windows' own form, with backslashes:
# the list cut at a NUL and a settings file that cannot be read name
# themselves as the program's folder is named.
# drivers: wine wine32
provide_client
make_cache A
printf 'A\r\nB\0C\r\n' >"$PRODUCT/Sorvik.lst"
mkdir "$PRODUCT/Sorvik.ini"
start_sorvik
answer_error_box
log=$(log_file)
for entry in "Reading of the list [${WIN_PRODUCT}Sorvik.lst] stopped at a NUL character in line [2]" \
    "The settings file \"${WIN_PRODUCT}Sorvik.ini\" cannot be read: it is a folder."; do
    grep -qF -- "$entry" "$log" || e2e_fail "the log does not say: $entry"$'\n'"$(cat "$log")"
done
! grep -q 'C:/' "$log" || e2e_fail "the log names a path with forward slashes: $(grep 'C:/' "$log")"
echo ok
