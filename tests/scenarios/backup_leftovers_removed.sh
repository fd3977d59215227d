# shellcheck shell=bash
# What a run killed during its backup left in db/ where the temporary copy
# has a name (a file system without nameless files; Windows): the next start
# removes those temporary files, whose writer is gone, and nothing else: not
# a user's own files that merely look alike.
# drivers: linux wine wine32
provide_client
make_cache A KEEP
write_list A
leftovers=(".${BACKUP_NAME}2016-01-15_12-22-17.Ab3xYz.tmp"
    ".${BACKUP_NAME}2016-01-15_12-22-18.q9WvLk.tmp")
kept=(".Updatecache.fdb.Ab3xYz.tmp" "${BACKUP_NAME}2016-01-15_12-22-16" "notes.tmp"
    ".${BACKUP_NAME}2016-01-15_12-22-17.notes.tmp" ".${BACKUP_NAME}my-copy.Ab3xYz.tmp"
    ".${BACKUP_NAME}2016-01-15_12-22-17.Ab3xYz.old.tmp")
for name in "${leftovers[@]}" "${kept[@]}"; do head -c 4096 /dev/zero >"$PRODUCT/db/$name"; done
start_sorvik
window=$(ready_window)
for name in "${leftovers[@]}"; do
    [[ ! -e $PRODUCT/db/$name ]] || e2e_fail "the leftover $name is still there"
done
for name in "${kept[@]}"; do
    [[ -f $PRODUCT/db/$name ]] || e2e_fail "$name, no leftover of a backup, was removed"
done
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
echo ok
