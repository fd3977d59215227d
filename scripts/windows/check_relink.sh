#!/usr/bin/env bash
# Follows NOTICE.txt's steps as a recipient would, on a fresh Debian 12 root
# with the published files alone, and fails unless the program they build is
# the released Sorvik.exe byte for byte and the release they make is DIST's,
# file for file. Run before each release (it builds the static Qt from its
# source: about 40 minutes on two cores, so it is no part of the suite).
# With X64 naming the 64-bit twin built with the release (build-win-x64/
# Sorvik.exe, never shipped), that one is built there from source too and
# must be the same.
# Needs root, debootstrap and the network; the root is made in FOLDER
# (default: a new folder below /tmp) and removed at the end unless KEEP=1.
#   usage: [X64=PROGRAM] scripts/windows/check_relink.sh DIST [FOLDER]
set -euo pipefail
dist=$(cd "${1:?usage: check_relink.sh DIST [FOLDER]}" && pwd)
root=${2:-$(mktemp -d /tmp/sorvik-relink-XXXXXX)}
zip=$(ls "$dist"/Sorvik-*-windows-x86.zip)
[ "$(wc -l <<<"$zip")" = 1 ] || { echo "not one zip in $dist" >&2; exit 1; }
mirror=${SORVIK_DEBIAN_MIRROR:-http://deb.debian.org/debian}

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$root"
}
trap cleanup EXIT
started=$SECONDS
if [ ! -x "$root/bin/bash" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; echo "debootstrap failed" >&2; exit 1; }
fi
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -rf "$root/pub"
mkdir -p "$root/pub"
cp "$dist"/* "$root/pub/"

# The steps as NOTICE.txt gives them: the command lines of steps 1 and 2
# (indented by nine blanks), run one after the other in the folder of the
# published files, in a login shell of root with nothing else set.
notice=$(unzip -p "$zip" NOTICE.txt | tr -d '\r')
steps=$(sed -n '/^  1\. /,/^  To relink/p' <<<"$notice" | sed -n 's/^         //p')
[ -n "$steps" ] || { echo "NOTICE.txt holds no steps to follow" >&2; exit 1; }
echo "following NOTICE.txt:"
sed 's/^/    /' <<<"$steps"
if ! chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
  bash -euo pipefail -c "cd /pub && $steps" >"$root.steps.log" 2>&1; then
  tail -n 30 "$root.steps.log" >&2
  echo "NOTICE.txt's steps failed (see $root.steps.log)" >&2
  exit 1
fi
tree=$(ls -d "$root"/pub/Sorvik-*/ | grep -v -- '-source' | head -n1)
cmp <(unzip -p "$zip" Sorvik.exe) "$tree/build-win-x86/Sorvik.exe" ||
  { echo "the relinked Sorvik.exe differs from the released one" >&2; exit 1; }
diff -r "$dist" "$tree/dist" || { echo "the release made again differs from $dist" >&2; exit 1; }
if [ -n "${X64:-}" ]; then
  if ! chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    SOURCE_DATE_EPOCH="$(sed -n 's/^.*SOURCE_DATE_EPOCH=\([0-9]*\).*/\1/p' <<<"$steps" | head -n1)" \
    bash -c "cd '${tree#"$root"}' && bash scripts/build-windows.sh x64" >"$root.x64.log" 2>&1; then
    tail -n 30 "$root.x64.log" >&2
    echo "the 64-bit build failed (see $root.x64.log)" >&2
    exit 1
  fi
  cmp "$X64" "$tree/build-win-x64/Sorvik.exe" || { echo "the 64-bit program built there differs from $X64" >&2; exit 1; }
  echo "the 64-bit twin built there from source is $X64, byte for byte"
fi
echo "relinked from $dist alone on a fresh root: the same Sorvik.exe and release, in $((SECONDS - started)) s"
