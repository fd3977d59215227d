#!/usr/bin/env bash
# Builds the release again from a clean clone of this commit in FOLDER/clone
# (another folder, no build products, nothing uncommitted), unsigned, and
# fails unless every file of its dist/ is byte for byte the one
# scripts/build-windows.sh made in this tree's dist/. The clone's release is
# left in FOLDER/clone/dist for scripts/windows/check_release.sh.
#   usage: scripts/windows/check_reproducible.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."
again=$1
[ -f dist/SHA256SUMS.txt ] || { echo "no dist/SHA256SUMS.txt: run scripts/build-windows.sh first" >&2; exit 1; }
rm -rf "$again"
mkdir -p "$again"
git clone -q --no-checkout --no-hardlinks "$PWD" "$again/clone"
git -C "$again/clone" checkout -q --detach "$(git rev-parse HEAD)"
if ! (cd "$again/clone" && env -u SORVIK_SIGN_PKCS12 -u SORVIK_WIN_BUILDS bash scripts/build-windows.sh x86) \
  >"$again/build.log" 2>&1; then
  tail -n 30 "$again/build.log" >&2
  echo "the build from the clone failed (see $again/build.log)" >&2
  exit 1
fi
diff -r dist "$again/clone/dist" || { echo "the release from the clone differs from dist/" >&2; exit 1; }
echo "the release is reproducible: $(sed -n 's/\r$//; /windows-x86.zip$/p' dist/SHA256SUMS.txt)"
