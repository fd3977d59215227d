#!/usr/bin/env bash
# Makes the one artefact users get: dist/Sorvik-<version>-windows-x86.zip,
# holding the 32-bit Sorvik.exe, README.txt, NOTICE.txt, the LICENSES folder
# and SHA256SUMS. The same program file gives the same zip, byte for byte:
# its entries are sorted and carry one fixed time (SOURCE_DATE_EPOCH, else
# the last commit's), mode and owner.
#   usage: package.sh [PROGRAM [OUT_FOLDER]]     prints the zip's path
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$root/build-win-x86/Sorvik.exe}
dist=${2:-$root/dist}
[ -f "$exe" ] || { echo "no $exe: run scripts/build-windows.sh x86 first" >&2; exit 1; }
version=$(bash "$root/scripts/version.sh")
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
# What the static Qt was built from, in build-qt.sh's own words.
qt_inputs=$(bash "$root/scripts/windows/build-qt.sh" i686 --inputs)
qt_source=$(sed -n 's/^qt6-base source: //p' <<<"$qt_inputs")
[ -n "$qt_source" ] || { echo "no qt6-base source version (a deb-src entry is needed)" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/LICENSES"
cp "$exe" "$stage/Sorvik.exe"
# Text for Windows: CR LF.
for text in README.txt NOTICE.txt; do
  sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/${qt_source%%+*}/g" -e "s/@QT_SOURCE@/$qt_source/g" \
    "$root/scripts/windows/dist/$text" | sed 's/$/\r/' >"$stage/$text"
done
cp /usr/share/common-licenses/LGPL-3 "$stage/LICENSES/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/LICENSES/GPL-3.txt"
cp /usr/share/doc/qt6-base-dev/copyright "$stage/LICENSES/qt6-base.copyright"
cp /usr/share/doc/mingw-w64-i686-dev/copyright "$stage/LICENSES/mingw-w64.copyright"
cp /usr/share/doc/gcc-mingw-w64-i686-posix-runtime/copyright "$stage/LICENSES/gcc-runtime.copyright"
sed -n '/^options:$/,$p' <<<"$qt_inputs" | tail -n +2 >"$stage/LICENSES/qt-build-options.txt"
(cd "$stage" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)

mkdir -p "$dist"
zip=$dist/Sorvik-$version-windows-x86.zip
/usr/bin/python3 - "$stage" "$zip" "$epoch" <<'PY'
import os, sys, time, zipfile
stage, target, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
# A zip holds local time to two seconds, from 1980 on.
stamp = time.gmtime(max(epoch, 315532800))[:6]
names = sorted(os.path.relpath(os.path.join(d, f), stage).replace(os.sep, '/')
               for d, _, files in os.walk(stage) for f in files)
with zipfile.ZipFile(target + '.new', 'w') as z:
    for name in names:
        info = zipfile.ZipInfo(name, stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0          # as a Windows tool writes it: no Unix owner or mode
        info.external_attr = 0x20       # FILE_ATTRIBUTE_ARCHIVE
        with open(os.path.join(stage, name), 'rb') as f:
            z.writestr(info, f.read(), compresslevel=9)
os.replace(target + '.new', target)
PY
echo "$zip"
