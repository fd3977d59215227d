# shellcheck shell=bash
# A power loss in the middle of a repair, made for real: the product folder
# is a loop-mounted ext4 image; the program is stopped (SIGSTOP) while it
# removes updates, and the image is copied as the disk holds it at that
# moment. Mounted, the copy has the run's unfinished log with every entry
# logged more than half a second before the stop, and its entries are a
# prefix of those the run had written.
# drivers: linux
for tool in mkfs.ext4 losetup mount; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing"
done
((EUID == 0)) || e2e_fail "mounting an image needs root"

image=$E2E_TMP/disk.img
truncate -s 256M "$image"
mkfs.ext4 -q -F "$image" || e2e_fail "mkfs.ext4 failed"
mv "$PRODUCT" "$PRODUCT.made"
mkdir "$PRODUCT"
mount -o loop "$image" "$PRODUCT" || e2e_fail "cannot mount the image"
e2e_defer umount "$PRODUCT"
cp -a "$PRODUCT.made/." "$PRODUCT/"

make_long_cache 1000 20
write_list "${LONG_IDS[@]}"

# [hh:nn:ss:zzz] as milliseconds of the day.
ms_of_day() {
    local h=${1:0:2} m=${1:3:2} s=${1:6:2} z=${1:9:3}
    printf '%s\n' $(((10#$h * 3600 + 10#$m * 60 + 10#$s) * 1000 + 10#$z))
}

# True once the run log's entry for the first update is more than MS
# milliseconds old.
_first_update_older_than() {
    local first
    first=$(grep -a -m 1 -F 'Update no. [1] with ID [' "$PRODUCT"/log/Sorvik_*.unfinished 2>/dev/null | head -c 14) ||
        return 1
    [[ $first =~ ^\[([0-9:]{12})\]$ ]] || return 1
    (($(ms_of_day "$(date +%H:%M:%S:%3N)") - $(ms_of_day "${BASH_REMATCH[1]}") > $1))
}

start_sorvik
window=$(ready_window)
e2e_press "$window" alt+r
wait_updates_done 5 20
# Some of what is on the disk must be old enough to be held to it.
e2e_poll 20 "the run log never got entries of the repair older than 0.7 s" _first_update_older_than 700
kill -STOP "$SORVIK_PID"
stopped=$(ms_of_day "$(date +%H:%M:%S:%3N)")
copy=$E2E_TMP/copy.img
cp --sparse=always "$image" "$copy"
live=("$PRODUCT"/log/Sorvik_*.unfinished)
[[ -f ${live[0]} ]] || e2e_fail "no unfinished run log"
sed 's/\r$//' "${live[0]}" >"$E2E_TMP/live.txt"
kill -KILL "$SORVIK_PID"
# (The shell may have reaped it already, and then there is nothing to go on.)
kill -CONT "$SORVIK_PID" 2>/dev/null || true
e2e_expect_exit "$SORVIK_PID" 137 10

mkdir "$E2E_TMP/copy"
mount -o loop "$copy" "$E2E_TMP/copy" || e2e_fail "the copy does not mount"
e2e_defer umount "$E2E_TMP/copy"
found=("$E2E_TMP"/copy/log/Sorvik_*.unfinished)
[[ -f ${found[0]} ]] || e2e_fail "after the power loss no run log is left: log/ holds $(ls -A "$E2E_TMP/copy/log" 2>&1)"
sed 's/\r$//' "${found[0]}" >"$E2E_TMP/kept.txt"

# The kernel goes on writing while the image is copied, so the copy is no
# single moment of the disk: the file's size may already count blocks whose
# data had not reached the disk when they were read, and they read as NUL.
# What came before them must be whole lines of the run's entries, then
# perhaps one entry cut short: the start of the one the run wrote next.
perl -0777 -pi -e 's/\0.*//s' "$E2E_TMP/kept.txt"
kept=$(wc -l <"$E2E_TMP/kept.txt")
head -n "$kept" "$E2E_TMP/live.txt" | cmp -s - <(head -n "$kept" "$E2E_TMP/kept.txt") ||
    e2e_fail "what survived is not a prefix of the run's entries"
cut_short=$(tail -c +$(($(head -n "$kept" "$E2E_TMP/kept.txt" | wc -c) + 1)) "$E2E_TMP/kept.txt")
[[ $(sed -n "$((kept + 1))p" "$E2E_TMP/live.txt") == "$cut_short"* ]] ||
    e2e_fail "the last entry that survived is not the start of the one the run wrote: [$cut_short]"
# The lines up to the last entry logged more than half a second before the stop.
lines_old=$(awk -v stop="$stopped" '
    /^\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9]:[0-9][0-9][0-9]\]/ {
        t = ((substr($0,2,2) * 3600 + substr($0,5,2) * 60 + substr($0,8,2)) * 1000 + substr($0,11,3))
        if (t < stop - 500) last = NR
    }
    END { print last + 0 }' "$E2E_TMP/live.txt")
((lines_old > 0)) || e2e_fail "no entry was older than half a second at the stop"
((kept >= lines_old)) ||
    e2e_fail "the power loss took entries older than half a second: $kept of $lines_old lines are on the disk"
echo "ok: $kept of $(wc -l <"$E2E_TMP/live.txt") lines survived, $lines_old were older than 0.5 s"
