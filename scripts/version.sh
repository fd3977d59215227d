#!/usr/bin/env bash
# The version of what this tree builds: MAJOR.MINOR from CMakeLists.txt's
# project() line, then the build number, the count of commits in the history
# up to and with the one checked out. Every commit so builds a version of its
# own, and a later commit on the same history a higher one; the commit id
# tells two branches' builds of one count apart.
#   usage: version.sh              the version (1.0.309)
#          version.sh --build      the build number alone (309)
#          version.sh --commit     the commit's id; "-modified" after it when
#                                  tracked files differ from it
#          version.sh --next       the version the next commit on this one
#                                  will have: the one its CHANGES.txt entry names
# A tree that is no git checkout of its own (Sorvik's source archive, made by
# scripts/windows/package.sh) takes both from its file BUILD, which that
# archive carries. A shallow clone cannot count its history: its build
# number is 0, and a release (SORVIK_RELEASE=1) made from one stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=$(sed -n 's/^project(Sorvik VERSION \([0-9]*\.[0-9]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
[ -n "$base" ] || { echo "no MAJOR.MINOR in CMakeLists.txt's project() line" >&2; exit 1; }
# Only a checkout whose top is this tree: a source archive unpacked inside
# some other repository must not count that one's history.
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
  if [ "$(git -C "$root" rev-parse --is-shallow-repository)" = true ]; then
    # A test build (a CI's shallow clone) still builds, numbered 0 and told
    # apart by its commit; a release needs the real number.
    [ "${SORVIK_RELEASE:-}" != 1 ] || {
      echo "$root is a shallow clone: its history cannot be counted for the build number (git fetch --unshallow)" >&2
      exit 1
    }
    build=0
  else
    build=$(git -C "$root" rev-list --count HEAD)
  fi
  commit=$(git -C "$root" rev-parse HEAD)
  git -C "$root" diff --quiet HEAD -- || commit=$commit-modified
elif [ -f "$root/BUILD" ]; then
  build=$(sed -n 's/^build //p' "$root/BUILD")
  commit=$(sed -n 's/^commit //p' "$root/BUILD")
  [ -n "$build" ] && [ -n "$commit" ] || { echo "$root/BUILD names no build and commit" >&2; exit 1; }
else
  echo "$root is neither a git checkout nor Sorvik's source archive (no file BUILD): no build number" >&2
  exit 1
fi
case "${1:-}" in
  '') echo "$base.$build" ;;
  --build) echo "$build" ;;
  --commit) echo "$commit" ;;
  --next) echo "$base.$((build + 1))" ;;
  *) echo "usage: version.sh [--build|--commit|--next]" >&2; exit 2 ;;
esac
