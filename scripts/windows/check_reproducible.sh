#!/usr/bin/env bash
# Builds the x86 program and its zip again in FOLDER and fails unless that
# zip is byte for byte the one scripts/build-windows.sh made in dist/.
#   usage: scripts/windows/check_reproducible.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."
again=$1
zip=$(ls dist/Sorvik-*-windows-x86.zip)
rm -rf "$again"
mkdir -p "$again"
if ! SORVIK_WIN_BUILDS=$again bash scripts/build-windows.sh x86 >"$again.log" 2>&1; then
  tail -n 30 "$again.log" >&2
  echo "the second build failed (see $again.log)" >&2
  exit 1
fi
cmp "$zip" "$again/dist/${zip##*/}"
echo "the zip is reproducible: $(sha256sum "$zip" | cut -d' ' -f1)"
