# shellcheck shell=bash
# Somebody who can write log/ acts on the run's unfinished file while the
# program runs: replaces it by a link to a file they cannot write, or deletes
# the whole log folder. The run log still holds every entry, the link's
# target is untouched, and no error is shown.
# drivers: linux
echo "another user's file" >"$E2E_TMP/victim"
make_cache A KEEP

for fault in link rm-rf; do
    rm -rf "$PRODUCT/log"
    write_list A
    start_sorvik
    window=$(ready_window)
    unfinished=("$PRODUCT"/log/Sorvik_*.unfinished)
    [[ -f ${unfinished[0]} ]] || e2e_fail "$fault: no unfinished run log"
    case $fault in
    link) rm -f "${unfinished[0]}" && ln -s "$E2E_TMP/victim" "${unfinished[0]}" ;;
    rm-rf) rm -rf "$PRODUCT/log" ;;
    esac
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 15
    [[ -z $(windows_now Error) ]] || e2e_fail "$fault: an error was shown"
    [[ $(cat "$E2E_TMP/victim") == "another user's file" ]] || e2e_fail "$fault: the link's target was written"
    log=$(log_file)
    [[ ! -L $log ]] || e2e_fail "$fault: the run log is a link"
    expect_log_entry first "Database connection opened to: [$PRODUCT/db/Updatecache.fdb]."
    expect_log_entry last "Runing the application."
    (($(wc -l <"$log") == 3)) || e2e_fail "$fault: the run log holds $(wc -l <"$log") lines, not 3"
done
echo ok
