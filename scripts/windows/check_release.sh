#!/usr/bin/env bash
# Fails unless DIST holds the whole release that scripts/windows/package.sh
# makes from the commit checked out in REPO, and nothing else:
#   - SHA256SUMS.txt, in CR LF lines, naming every other file there and no
#     other, each sum right;
#   - the zip, whose SHA256SUMS.txt holds for what the zip holds, every text
#     in it named .txt and in CR LF lines;
#   - Sorvik's source: the tree of REPO's commit, file for file, and BUILD
#     naming its build number and commit, so that the tree unpacked from it
#     gives the same version;
#   - the version and commit of the build (scripts/version.sh) in every
#     place a person reads them: the names, README.txt's and NOTICE.txt's
#     heading, the build text, the program's version resource;
#   - a release (SORVIK_RELEASE=1) of a version that CHANGES.txt has no
#     entry for is refused;
#   - Qt's source: a .dsc and every file it lists, with the sums it gives;
#   - the text of the build options and the tools' versions;
#   - a NOTICE.txt in the zip that names each of these files.
#   usage: scripts/windows/check_release.sh DIST REPO
set -euo pipefail
dist=$1 repo=$2
version=$(bash "$repo/scripts/version.sh")
commit=$(bash "$repo/scripts/version.sh" --commit)
short_commit=$(sed -E 's/^([0-9a-f]{12})[0-9a-f]*/\1/' <<<"$commit")
fail() { echo "release in $dist: $*" >&2; exit 1; }
crlf_only() { ! grep -qv $'\r$' "$1"; }

sums=$dist/SHA256SUMS.txt
[ -f "$sums" ] || fail "no SHA256SUMS.txt"
crlf_only "$sums" || fail "SHA256SUMS.txt has lines without CR LF"
listed=$(sed 's/\r$//; s/^[0-9a-f]\{64\}  //' "$sums" | LC_ALL=C sort)
present=$(cd "$dist" && find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | LC_ALL=C sort)
[ "$listed" = "$present" ] || fail "SHA256SUMS.txt does not list exactly the files there:
$(diff <(echo "$listed") <(echo "$present") || true)"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS.txt) || fail "a sum in SHA256SUMS.txt does not hold"

zip=Sorvik-$version-windows-x86.zip source=Sorvik-$version-source.tar.gz build=Sorvik-$version-build.txt
for name in "$zip" "$source" "$build"; do
  grep -qxF "$name" <<<"$present" || fail "no $name"
done
crlf_only "$dist/$build" || fail "$build has lines without CR LF"

inside=$(mktemp -d)
trap 'rm -rf "$inside"' EXIT
unzip -q "$dist/$zip" -d "$inside/zip"
(cd "$inside/zip" && sha256sum --quiet -c SHA256SUMS.txt) || fail "a sum in the zip's SHA256SUMS.txt does not hold"
[ "$(sed 's/\r$//; s/^[0-9a-f]\{64\}  //' "$inside/zip/SHA256SUMS.txt" | LC_ALL=C sort)" = \
  "$(cd "$inside/zip" && find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | LC_ALL=C sort)" ] ||
  fail "the zip's SHA256SUMS.txt does not list exactly the files in the zip"
for name in Sorvik.exe README.txt NOTICE.txt CHANGES.txt LICENSES/LGPL-3.txt LICENSES/GPL-3.txt; do
  [ -f "$inside/zip/$name" ] || fail "the zip holds no $name"
done
while IFS= read -r name; do
  case "$name" in
    Sorvik.exe) ;;
    *.txt) crlf_only "$inside/zip/$name" || fail "$name in the zip has lines without CR LF" ;;
    *) fail "$name in the zip is neither the program nor a .txt" ;;
  esac
done < <(cd "$inside/zip" && find . -type f | sed 's|^\./||')

# Sorvik's source is the commit's tree: the same paths, the same bytes.
mkdir "$inside/source"
tar -xzf "$dist/$source" -C "$inside/source"
git -C "$repo" archive --format=tar --prefix=tree/ HEAD | tar -x -C "$inside"
printf 'build %s\ncommit %s\n' "$(bash "$repo/scripts/version.sh" --build)" "$commit" >"$inside/tree/BUILD"
diff -r "$inside/tree" "$inside/source/Sorvik-$version" >/dev/null ||
  fail "$source is not the tree of $(git -C "$repo" rev-parse HEAD) with its BUILD"
[ "$(bash "$inside/source/Sorvik-$version/scripts/version.sh")" = "$version" ] &&
  [ "$(bash "$inside/source/Sorvik-$version/scripts/version.sh" --commit)" = "$commit" ] ||
  fail "the tree unpacked from $source does not give version $version of commit $commit"

# The version and the commit wherever a person reads them.
for text in README.txt NOTICE.txt; do
  sed -n 4p "$inside/zip/$text" | grep -qF "Version $version (" && sed -n 4p "$inside/zip/$text" | grep -qF "commit $short_commit)" ||
    fail "$text's heading does not name version $version and commit $short_commit: $(sed -n 4p "$inside/zip/$text")"
done
grep -qF "Sorvik: $version, build $(bash "$repo/scripts/version.sh" --build) of commit $commit" "$dist/$build" ||
  fail "$build does not name version $version and commit $commit"
/usr/bin/python3 "$repo/scripts/windows/check_resources.py" "$inside/zip/Sorvik.exe" "$version" "$commit" >/dev/null ||
  fail "the program's version resource does not name version $version and commit $short_commit"

# Qt's source: the .dsc and what it lists, by its own SHA-256 sums.
dscs=$(cd "$dist" && ls qt6-base_*.dsc 2>/dev/null) || fail "no qt6-base .dsc"
[ "$(wc -l <<<"$dscs")" = 1 ] || fail "more than one qt6-base .dsc: $dscs"
qt_parts=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 "  " $3 }' "$dist/$dscs")
[ "$(wc -l <<<"$qt_parts")" -ge 2 ] || fail "$dscs lists no files"
(cd "$dist" && sha256sum --quiet -c - <<<"$qt_parts") || fail "Qt's source files do not match $dscs"
grep -q -- '-DFEATURE_' "$dist/$build" && grep -q '^Compiler: ' "$dist/$build" ||
  fail "$build holds no configure options or no compiler version"

# NOTICE.txt tells where the source is: it names each of those files.
for name in "$source" "$build" "$dscs" $(cut -d' ' -f3 <<<"$qt_parts") SHA256SUMS.txt; do
  grep -qF "$name" "$inside/zip/NOTICE.txt" || fail "NOTICE.txt does not name $name"
done

# A release of a version without its entry in CHANGES.txt is refused before
# anything is made (REPO's CHANGES.txt has none for a test build's version).
if ! grep -q "^Version $version " "$inside/zip/CHANGES.txt"; then
  if SORVIK_RELEASE=1 bash "$repo/scripts/windows/package.sh" "$inside/zip/Sorvik.exe" "$inside/release" \
    >"$inside/release.log" 2>&1; then
    fail "a release of $version was made although CHANGES.txt has no entry for it"
  fi
  grep -q "CHANGES.txt has no entry 'Version $version (YYYY-MM-DD)'" "$inside/release.log" && [ ! -e "$inside/release" ] ||
    fail "a release without its CHANGES.txt entry did not stop, or not for that reason: $(cat "$inside/release.log")"
fi
echo "release in $dist: $(wc -l <<<"$present") files and SHA256SUMS.txt, every sum right"
