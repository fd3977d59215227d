#!/usr/bin/env bash
# Prints the files of Debian's qt6-base source package that the static Qt is
# built from (scripts/windows/build-qt.sh), one full path a line: its .dsc,
# .orig.tar and .debian.tar files, each checked against the archive's index. Those three
# files are Qt's complete source as it was built: `dpkg-source -x` on the
# .dsc unpacks the same tree build-qt.sh built.
# Fetched once per machine into the cache (SORVIK_CACHE, default
# ~/.cache/sorvik); where build-qt.sh itself fetched them, those are taken,
# and so are those in SORVIK_QT_SOURCE (the folder a release put them in).
#   usage: qt-source.sh            prints the paths on stdout
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${SORVIK_CACHE:-$HOME/.cache/sorvik}
source_version=$(bash "$here/build-qt.sh" i686 --inputs | sed -n 's/^qt6-base source: //p')
[ -n "$source_version" ] || { echo "no qt6-base source version (a deb-src entry is needed)" >&2; exit 1; }

# "SHA256 SIZE NAME" of each file of that version, as the archive lists them.
files=$(apt-cache showsrc qt6-base 2>/dev/null | awk -v want="$source_version" '
  /^Version: / { this = ($2 == want) }
  /^[^ ]/ { inside = ($1 == "Checksums-Sha256:") }
  this && inside && /^ / { print $1, $2, $3 }' | sort -u)
[ "$(wc -l <<<"$files")" -ge 3 ] || { echo "the archive lists no source files of qt6-base $source_version" >&2; exit 1; }

whole() {
  local folder=$1 sum size name
  while read -r sum size name; do
    [ -f "$folder/$name" ] && [ "$(stat -c %s "$folder/$name")" = "$size" ] &&
      [ "$(sha256sum <"$folder/$name" | cut -d' ' -f1)" = "$sum" ] || return 1
  done <<<"$files"
}

paths() { cut -d' ' -f3 <<<"$files" | sed "s|^|$1/|"; }

for folder in ${SORVIK_QT_SOURCE:+"$SORVIK_QT_SOURCE"} "$cache/src" "$cache/qt6-base-source-$source_version"; do
  if whole "$folder"; then paths "$folder"; exit 0; fi
done

folder=$cache/qt6-base-source-$source_version
mkdir -p "$cache"
exec 9>"$folder.lock"
flock 9
if ! whole "$folder"; then
  rm -rf "$folder.new"
  mkdir -p "$folder.new"
  (cd "$folder.new" && apt-get source -qq --download-only "qt6-base=$source_version" >&2)
  whole "$folder.new" || { echo "the qt6-base $source_version source fetched does not match the archive's sums" >&2; exit 1; }
  rm -rf "$folder"
  mv "$folder.new" "$folder"
fi
paths "$folder"
