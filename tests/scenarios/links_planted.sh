# shellcheck shell=bash
# In a product folder that somebody else can write, links planted at the
# names of the next backups and run logs: the tool leaves each link as it is,
# takes the next free name beside it, and never writes through a link into
# the file it points at.
# drivers: linux
make_cache A
write_list A
victim=$E2E_TMP/private
echo "another user's file" >"$victim"
mkdir -p "$PRODUCT/log"
now=$(date +%s)
for s in $(seq 0 40); do
    stamp=$(date -d "@$((now + s))" +%Y-%m-%d_%H-%M-%S)
    ln -s "$victim" "$PRODUCT/db/${BACKUP_NAME}$stamp"
    ln -s "$victim" "$PRODUCT/log/Sorvik_$stamp.log"
done
start_sorvik
window=$(ready_window)
e2e_press "$window" Escape
e2e_expect_exit "$SORVIK_PID" 0 15
[[ $(cat "$victim") == "another user's file" ]] || e2e_fail "the tool wrote through a link"
links=$(find "$PRODUCT/db" "$PRODUCT/log" -type l -lname "$victim" | wc -l)
[[ $links -eq 82 ]] || e2e_fail "$links of the 82 links are left"
regular=()
for f in "$PRODUCT/db/$BACKUP_NAME"*; do [[ -L $f ]] || regular+=("$f"); done
[[ ${#regular[@]} -eq 1 ]] || e2e_fail "expected one backup beside the links, found: ${regular[*]}"
cmp -s "${regular[0]}" "$E2E_TMP/cache.before" || e2e_fail "the backup differs from the cache as it was"
logs=()
for f in "$PRODUCT"/log/*; do [[ -L $f ]] || logs+=("$f"); done
[[ ${#logs[@]} -eq 1 && ${logs[0]} == */Sorvik_*.log ]] || e2e_fail "expected one run log beside the links, found: ${logs[*]}"
last=$(tail -n 1 "${logs[0]}")
[[ ${last%$'\r'} == *"] Runing the application." ]] || e2e_fail "the run log ends with '$last'"
echo ok
