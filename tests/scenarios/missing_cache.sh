# shellcheck shell=bash
# Without the update cache: the access-failure box first, then the window
# shows briefly and the program ends by itself; the log names the cache as
# the program spells its own folder, in lines that end in CR LF.
# drivers: linux wine wine32
write_list A
start_sorvik
answer_error_box alone access-failure
expect_log_entry first "File not found: [$SHOWN_CACHE]."
expect_log_entry last "Terminating the application."
[[ $(grep -c $'\r$' "$(log_file)") -eq $(grep -c . "$(log_file)") ]] || e2e_fail "the log's lines do not all end in CR LF"
[[ ! -e $PRODUCT/db/Updatecache.fdb ]] || e2e_fail "a cache appeared"
echo ok
