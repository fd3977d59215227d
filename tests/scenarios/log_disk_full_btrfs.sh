# shellcheck shell=bash
# The disk of log/ fills during the run, on a copy-on-write file system
# (btrfs, a loop-mounted image): there every write into a page of the
# unfinished file that was already flushed needs new room on the disk, even
# in room made ahead. The program must not die of it: the repair goes on,
# the entries move to the fallback file, and Close shows the access-failure
# box; afterwards every entry of the run, the failed save's own included, is
# in a finished run log in the fallback folder. Needs root (mount) and
# btrfs-progs; a kernel without btrfs skips it (77).
# drivers: linux
for tool in mkfs.btrfs mount umount; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps.sh test)"
done
((EUID == 0)) || e2e_fail "mounting an image needs root"
if ! grep -qw btrfs /proc/filesystems; then
    echo "skipped: this kernel has no btrfs"
    exit 77
fi

image=$E2E_TMP/log.img
# About the smallest btrfs with separate data and metadata: some 40 MB of data to fill.
truncate -s 120M "$image"
mkfs.btrfs -q -f "$image" >/dev/null || e2e_fail "mkfs.btrfs failed"
mkdir "$PRODUCT/log"
mount -o loop "$image" "$PRODUCT/log" || e2e_fail "cannot mount the btrfs image"
e2e_defer umount -l "$PRODUCT/log"

make_cache A B KEEP
write_list A B
start_sorvik
window=$(ready_window)
unfinished=$(unfinished_log)

# Every page of the unfinished file flushed (clean again), then no room left
# at all: the next entry copied into the file needs room the disk no longer has.
sync "$unfinished"
dd if=/dev/zero of="$PRODUCT/log/.filler" bs=1M status=none 2>/dev/null || true
for _ in 1 2 3 4 5 6 7 8; do
    sync -f "$PRODUCT/log"
    dd if=/dev/zero of="$PRODUCT/log/.filler" bs=4k oflag=append conv=notrunc status=none 2>/dev/null || true
done
sync -f "$PRODUCT/log"
head -c 4096 /dev/zero 2>/dev/null >"$PRODUCT/log/.probe" && e2e_fail "the disk still takes data: $(df -B1 "$PRODUCT/log" | tail -n 1)"
rm -f "$PRODUCT/log/.probe"

box=$(press_repair "$window" Information)
press_ok "$box" Information
e2e_press "$window" Escape
answer_error_box
expect_update A gone
expect_update B gone
expect_update KEEP whole
expect_backup_unchanged

saved=("$FALLBACK_LOGS"/Sorvik_*.log)
[[ ${#saved[@]} -eq 1 && -f ${saved[0]} ]] ||
    e2e_fail "expected one finished run log in the fallback folder, found: $(ls -A "$FALLBACK_LOGS" 2>&1)"
[[ $(stat -c %a "${saved[0]}") == 600 ]] || e2e_fail "the fallback run log is $(stat -c %a "${saved[0]}")"
left=("$FALLBACK_LOGS"/*.unfinished "$PRODUCT"/log/*.unfinished)
for file in "${left[@]}"; do
    [[ ! -e $file ]] || e2e_fail "an unfinished run log is left: $file"
done
entries=$(log_entries "${saved[0]}")
expect_removals_logged "$entries" A B
grep -qxF "Runing the application." <<<"$entries" || e2e_fail "no start-up entries"
grep -qxF "Done." <<<"$entries" || e2e_fail "no Done."
[[ $(tail -n 1 <<<"$entries") == "Application ERROR (EFCreateError) with message: [Cannot create file \"$PRODUCT/log/Sorvik_"*".log\". No space left on device]." ]] ||
    e2e_fail "the run log ends with '$(tail -n 1 <<<"$entries")'"
# Each once: the entries the move took along are not written twice.
[[ $(grep -c '^Successfully removed update ' <<<"$entries") == 8 ]] ||
    e2e_fail "$(grep -c '^Successfully removed update ' <<<"$entries") removals recorded, expected 8"
grep -qaP '\x00' "${saved[0]}" && e2e_fail "the run log holds zero bytes"
echo ok
