# shellcheck shell=bash
# The program reads nothing from a folder of the machine it was built on.
# The static Qt inside it knows the folder it was installed to there (its
# prefix, below the builder's cache) and would look in it for its logging
# rules and plugins: on Windows that is C:\root\..., which any user may
# create. Every such folder the program file names (the first three parts of
# each absolute path in it: Qt's prefix, the paths of its sources) is looked
# for in Wine's file trace of a start up to the ready window and Esc, which
# lists every path the program opens or looks up.
# drivers: wine wine32
build_folders=$({ strings -a "$SORVIK"; strings -a -el "$SORVIK"; } |
    sed -n 's|^\(qt_prfxpath=\)\{0,1\}\(/[A-Za-z][A-Za-z0-9._-]*/[A-Za-z0-9._][A-Za-z0-9._-]*/[A-Za-z0-9._][A-Za-z0-9._-]*\)/.*|\2|p' |
    LC_ALL=C sort -u)
grep -qx "$(strings -a "$SORVIK" | sed -n 's|^qt_prfxpath=\(/[^/]*/[^/]*/[^/]*\)/.*|\1|p' | head -n1)" <<<"$build_folders" ||
    e2e_fail "no Qt prefix of the build machine found in $SORVIK: nothing to look for"
echo "folders of the build machine named in the program:" $build_folders
# As the trace writes a path: no drive, each backslash doubled.
traced() { local path=${1#/}; printf '%s' "${path//\//\\\\}"; }

provide_client
make_cache A
write_list A
rm -rf "$PRODUCT/log"
trace=$E2E_TMP/sorvik.out
WINEDEBUG=-all,+file start_sorvik
window=$(ready_window)
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
# A trace that missed the program's own files would prove nothing.
grep -qiF "$(traced "${WIN_PRODUCT//\\//}log")" "$trace" ||
    e2e_fail "the file trace does not show the run log being written: no trace to judge by"
for folder in $build_folders; do
    if grep -iF "$(traced "$folder")" "$trace" >"$E2E_TMP/read-from-build.txt"; then
        cut -c1-300 "$E2E_TMP/read-from-build.txt" | head -n 20 >&2
        e2e_fail "the program looked for files below $folder, a folder of the build machine"
    fi
done
echo ok
