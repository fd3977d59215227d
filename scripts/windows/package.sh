#!/usr/bin/env bash
# Makes the release in OUT_FOLDER (default dist/):
#   Sorvik-<version>-windows-x86.zip   what users get: the 32-bit Sorvik.exe,
#       README.txt, NOTICE.txt, CHANGES.txt, the LICENSES folder and
#       SHA256SUMS.txt, every text in CR LF lines and named .txt;
#   the corresponding source, beside it (what the LGPL of the static Qt asks
#   to be offered from the same place):
#       Sorvik-<version>-source.tar.gz     this tree at its commit (git archive),
#                                          and BUILD: the build number and commit
#       qt6-base_<...>.dsc, .orig.tar.xz, .debian.tar.xz   Qt's source as built
#       Sorvik-<version>-build.txt         Qt's configure options, the tools' versions
#   SHA256SUMS.txt                     every file above, in CR LF lines (the
#       same name as the zip's own: a .txt that Windows opens).
# The same program file and commit give the same files, byte for byte: the
# zip's entries are sorted and carry one fixed time (SOURCE_DATE_EPOCH, else
# the last commit's), mode and owner; git archive stamps the commit's time.
# <version> is scripts/version.sh's (MAJOR.MINOR.BUILD). With SORVIK_RELEASE=1
# this is a release: the tree must be its commit exactly, and CHANGES.txt
# must have a dated entry for the version ("Version 1.0.310 (2027-01-04)"),
# or nothing is made. Any other run makes a test build, which its README.txt,
# NOTICE.txt and build text call one.
# Release files of an earlier run in OUT_FOLDER are replaced; nothing else
# there is touched.
#   usage: package.sh [PROGRAM [OUT_FOLDER]]     prints the zip's path
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$root/build-win-x86/Sorvik.exe}
dist=${2:-$root/dist}
[ -f "$exe" ] || { echo "no $exe: run scripts/build-windows.sh x86 first" >&2; exit 1; }
version=$(bash "$root/scripts/version.sh")
build_number=$(bash "$root/scripts/version.sh" --build)
commit=$(bash "$root/scripts/version.sh" --commit)
short_commit=$(sed -E 's/^([0-9a-f]{12})[0-9a-f]*/\1/' <<<"$commit")
release=${SORVIK_RELEASE:-0}
case "$release" in 0|1) ;; *) echo "SORVIK_RELEASE is 1 (a release) or 0, not '$release'" >&2; exit 2 ;; esac
changes=$root/scripts/windows/dist/CHANGES.txt
[ "$(head -n1 "$changes" | tr -d '\r')" = 'Sorvik - changes' ] ||
  { echo "$changes does not begin with its title 'Sorvik - changes'" >&2; exit 1; }
if [ "$release" = 1 ]; then
  case "$commit" in
    *-modified) echo "a release is built from its commit exactly: tracked files differ from $commit (commit or undo them)" >&2; exit 1 ;;
  esac
  grep -qE "^Version ${version//./\\.} \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$" <(tr -d '\r' <"$changes") ||
    { echo "$changes has no entry 'Version $version (YYYY-MM-DD)' for this release: add one (what changed since the last release) and commit it; that commit's version is the one scripts/version.sh --next gives now" >&2; exit 1; }
  version_note="commit $short_commit"
else
  version_note="a test build, not a release; commit $short_commit"
fi
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
# What the static Qt was built from, in build-qt.sh's own words.
qt_inputs=$(bash "$root/scripts/windows/build-qt.sh" i686 --inputs)
qt_source=$(sed -n 's/^qt6-base source: //p' <<<"$qt_inputs")
[ -n "$qt_source" ] || { echo "no qt6-base source version (a deb-src entry is needed)" >&2; exit 1; }
qt_paths=$(bash "$root/scripts/windows/qt-source.sh")
qt_files=$(xargs -n1 basename <<<"$qt_paths" | LC_ALL=C sort)

zip_name=Sorvik-$version-windows-x86.zip
source_name=Sorvik-$version-source.tar.gz
build_name=Sorvik-$version-build.txt

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/zip/LICENSES" "$stage/dist"

# Text for Windows: CR LF.
crlf() { sed 's/\r$//; s/$/\r/'; }

# What Qt and the program were built with, to the package version.
{
  printf 'What Sorvik %s for Windows (x86) was built with\n\n' "$version"
  printf 'Sorvik: %s, build %s of commit %s%s\n\n' "$version" "$build_number" "$commit" \
    "$([ "$release" = 1 ] && echo ', a release' || echo ', a test build (not a release)')"
  printf 'Qt: Debian'"'"'s qt6-base %s source package,\n' "$qt_source"
  sed 's/^/  /' <<<"$qt_files"
  printf 'unpacked with dpkg-source -x and configured with\n'
  printf '  cmake -G Ninja -DCMAKE_BUILD_TYPE=Release\n'
  printf '    -DCMAKE_TOOLCHAIN_FILE=scripts/windows/mingw-i686.cmake\n'
  printf '    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake\n'
  sed -n '/^options:$/,$p' <<<"$qt_inputs" | tail -n +2 | sed 's/^/    /'
  # GCC names itself only "12-posix": the package's version is the exact one.
  printf '\nCompiler: %s, Debian package g++-mingw-w64-i686-posix %s\n' \
    "$(i686-w64-mingw32-g++-posix --version | head -n1)" "$(dpkg-query -W -f='${Version}' g++-mingw-w64-i686-posix)"
  printf '\nDebian 12 packages (name version):\n'
  dpkg-query -W -f='  ${Package} ${Version}\n' g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix-runtime \
    binutils-mingw-w64-i686 mingw-w64-i686-dev cmake ninja-build qt6-base-dev qt6-base-dev-tools firebird-dev
  printf '\nSOURCE_DATE_EPOCH=%s\n' "$epoch"
} | crlf >"$stage/dist/$build_name"

cp "$exe" "$stage/zip/Sorvik.exe"
qt_part() { grep -m1 -- "$1" <<<"$qt_files" || { echo "no qt6-base $1 file" >&2; exit 1; }; }
qt_dsc=$(qt_part '\.dsc$') qt_orig=$(qt_part '\.orig\.tar\.') qt_debian=$(qt_part '\.debian\.tar\.')
for text in README.txt NOTICE.txt CHANGES.txt; do
  sed -e "s/@VERSION@/$version/g" -e "s/@VERSION_NOTE@/$version_note/g" -e "s/@QT_VERSION@/${qt_source%%+*}/g" -e "s/@QT_SOURCE@/$qt_source/g" \
    -e "s/@SORVIK_SOURCE@/$source_name/g" -e "s/@QT_DSC@/$qt_dsc/g" -e "s/@QT_ORIG@/$qt_orig/g" -e "s/@QT_DEBIAN@/$qt_debian/g" -e "s/@BUILD_TEXT@/$build_name/g" \
    -e "s/@EPOCH@/$epoch/g" "$root/scripts/windows/dist/$text" | crlf >"$stage/zip/$text"
done
crlf </usr/share/common-licenses/LGPL-3 >"$stage/zip/LICENSES/LGPL-3.txt"
crlf </usr/share/common-licenses/GPL-3 >"$stage/zip/LICENSES/GPL-3.txt"
crlf </usr/share/doc/qt6-base-dev/copyright >"$stage/zip/LICENSES/qt6-base-copyright.txt"
crlf </usr/share/doc/mingw-w64-i686-dev/copyright >"$stage/zip/LICENSES/mingw-w64-copyright.txt"
crlf </usr/share/doc/gcc-mingw-w64-i686-posix-runtime/copyright >"$stage/zip/LICENSES/gcc-runtime-copyright.txt"
cp "$stage/dist/$build_name" "$stage/zip/LICENSES/build.txt"
# A text that says @SOMETHING@ was left unfilled.
if grep -l '@[A-Z_]*@' "$stage/zip"/*.txt; then echo "placeholders left in the texts above" >&2; exit 1; fi

# sums FOLDER OUT : the SHA-256 of every file below FOLDER, sorted, CR LF
# (OUT outside FOLDER, or it would list itself).
sums() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum) | crlf >"$2"
}
sums "$stage/zip" "$stage/SHA256SUMS.txt"
mv "$stage/SHA256SUMS.txt" "$stage/zip/"

/usr/bin/python3 - "$stage/zip" "$stage/dist/$zip_name" "$epoch" <<'PY'
import os, sys, time, zipfile
stage, target, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
# A zip holds local time to two seconds, from 1980 on.
stamp = time.gmtime(max(epoch, 315532800))[:6]
names = sorted(os.path.relpath(os.path.join(d, f), stage).replace(os.sep, '/')
               for d, _, files in os.walk(stage) for f in files)
with zipfile.ZipFile(target, 'w') as z:
    for name in names:
        info = zipfile.ZipInfo(name, stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0          # as a Windows tool writes it: no Unix owner or mode
        info.external_attr = 0x20       # FILE_ATTRIBUTE_ARCHIVE
        with open(os.path.join(stage, name), 'rb') as f:
            z.writestr(info, f.read(), compresslevel=9)
PY

# The tree at its commit; uncommitted changes to tracked files go in too
# (git stash create makes a commit of them without touching the tree), so
# that the source always matches the program it comes with.
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
  tree=$(git -C "$root" stash create)
  if [ -n "$tree" ]; then
    echo "warning: uncommitted changes: the source archive holds them, and its time is now" >&2
  else
    tree=$(git -C "$root" rev-parse HEAD)
  fi
  # BUILD: what scripts/version.sh reads in a tree that is no git checkout.
  printf 'build %s\ncommit %s\n' "$build_number" "$commit" >"$stage/BUILD"
  git -C "$root" archive --format=tar --prefix="Sorvik-$version/" --add-file="$stage/BUILD" "$tree" |
    gzip -9n >"$stage/dist/$source_name"
else
  # A tree unpacked from a release's source archive (NOTICE.txt's steps):
  # that archive is the source, as it was published; SORVIK_SOURCE_ARCHIVE
  # names it, else it is looked for beside the tree.
  archive=${SORVIK_SOURCE_ARCHIVE:-$root/../$source_name}
  [ -f "$archive" ] && [ "$(tar -xzOf "$archive" "Sorvik-$version/BUILD" 2>/dev/null)" = "$(cat "$root/BUILD")" ] ||
    { echo "$root is no git checkout, and $archive is not the source archive it was unpacked from (set SORVIK_SOURCE_ARCHIVE)" >&2; exit 1; }
  cp "$archive" "$stage/dist/$source_name"
fi
xargs -d '\n' cp -t "$stage/dist/" <<<"$qt_paths"
sums "$stage/dist" "$stage/SHA256SUMS.txt"
mv "$stage/SHA256SUMS.txt" "$stage/dist/"

mkdir -p "$dist"
(cd "$dist" && rm -f Sorvik-*-windows-x86.zip Sorvik-*-source.tar.gz Sorvik-*-build.txt qt6-base_* SHA256SUMS SHA256SUMS.txt)
# The sums last: whoever looks while this runs never finds sums without their files.
for name in $(cd "$stage/dist" && ls | grep -vx SHA256SUMS.txt) SHA256SUMS.txt; do
  mv "$stage/dist/$name" "$dist/$name"
done
echo "$dist/$zip_name"
