#!/usr/bin/env bash
# Builds Sorvik.exe for Windows from these sources with MinGW-w64, on a fresh
# machine too: installs what it needs, builds the static Qt once per machine
# (scripts/windows/build-qt.sh keeps it in a cache outside the repo), then
#   build-win-x86/Sorvik.exe   32-bit, the product's target (its gds32.dll is 32-bit)
#   build-win-x64/Sorvik.exe   64-bit, the one the Wine tests run
# Each is one static program file: nothing goes beside it but the client
# library. The x86 build is then packed for users (scripts/windows/package.sh):
#   dist/Sorvik-<version>-windows-x86.zip
# <version> is scripts/version.sh's: MAJOR.MINOR.BUILD, the build number
# counted from the history, so every commit has its own. A release is made
# with SORVIK_RELEASE=1: it then needs a clean tree and an entry for its
# version in CHANGES.txt (see package.sh); any other build is a test build,
# and says so in its texts. Tagging the release is the release step's.
# with beside it the corresponding source and SHA256SUMS.txt (see package.sh).
# SORVIK_WIN_BUILDS puts the build folders elsewhere (default: the repo).
# A vendor with a code-signing certificate signs both programs (Authenticode)
# before the zip is made: SORVIK_SIGN_PKCS12 names the PKCS#12 file, and
# SORVIK_SIGN_PASSWORD_FILE the file holding its password (when it has one);
# SORVIK_SIGN_TIMESTAMP_URL the time-stamp server to ask. A signature
# without a time stamp stops being valid when the certificate expires, so
# signing without a server stops the build, unless SORVIK_SIGN_NO_TIMESTAMP=1
# says that this is meant (a test's throwaway certificate, no network).
# Unsigned builds are the same bytes from the same sources; signed ones are
# not (the signature holds the time of signing).
#   usage: build-windows.sh [x64] [x86]        (default: both, x64 first)
set -euo pipefail
cd "$(dirname "$0")/.."

# Settings that would stop the build are checked before anything is installed or built.
signing=${SORVIK_SIGN_PKCS12:-}
if [ -n "$signing" ]; then
  [ -f "$signing" ] || { echo "SORVIK_SIGN_PKCS12: no file $signing" >&2; exit 1; }
  password=${SORVIK_SIGN_PASSWORD_FILE:-}
  [ -z "$password" ] || [ -f "$password" ] || { echo "SORVIK_SIGN_PASSWORD_FILE: no file $password" >&2; exit 1; }
  if [ -z "${SORVIK_SIGN_TIMESTAMP_URL:-}" ] && [ "${SORVIK_SIGN_NO_TIMESTAMP:-}" != 1 ]; then
    echo "SORVIK_SIGN_PKCS12 is set but SORVIK_SIGN_TIMESTAMP_URL is not: a signature without a time stamp" >&2
    echo "stops being valid when the certificate expires. Name the certificate authority's time-stamp" >&2
    echo "server in SORVIK_SIGN_TIMESTAMP_URL, or set SORVIK_SIGN_NO_TIMESTAMP=1 to sign without one." >&2
    exit 1
  fi
fi
bash scripts/windows/install-deps.sh
# Fixed times wherever a tool would take the clock's: the same sources give
# the same files.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}
builds=${SORVIK_WIN_BUILDS:-$PWD}
# The version and commit of this build (scripts/version.sh), in the version
# resource, the release's names and its texts.
version=$(bash scripts/version.sh)
build_number=$(bash scripts/version.sh --build)
commit=$(bash scripts/version.sh --commit)
echo "Sorvik $version, commit $commit"

# sign PROGRAM : signs it in place. The signed file is marked, so that the
# next build links the program anew: the linker would otherwise find it up to
# date, and an unsigned build would ship the old signature.
sign() {
  local exe=$1 args=(sign -pkcs12 "$signing" -h sha256 -n "Vestrel UpdateCache Repair Tool")
  [ -z "$password" ] || args+=(-readpass "$password")
  [ -z "${SORVIK_SIGN_TIMESTAMP_URL:-}" ] || args+=(-ts "$SORVIK_SIGN_TIMESTAMP_URL")
  rm -f "$exe.signing"
  osslsigncode "${args[@]}" -in "$exe" -out "$exe.signing" >/dev/null
  touch "$exe.signed"
  mv "$exe.signing" "$exe"
  if [ -n "${SORVIK_SIGN_TIMESTAMP_URL:-}" ]; then
    echo "$exe: signed with $signing, time-stamped by $SORVIK_SIGN_TIMESTAMP_URL"
  else
    echo "$exe: signed with $signing without a time stamp (SORVIK_SIGN_NO_TIMESTAMP=1): valid only until the certificate expires"
  fi
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(x64 x86)
for target in "${targets[@]}"; do
  case "$target" in
    x64) arch=x86_64 format=pei-x86-64 ;;
    x86) arch=i686 format=pei-i386 ;;
    *) echo "unknown target: $target (x64 or x86)" >&2; exit 2 ;;
  esac
  dir=$builds/build-win-$target
  started=$SECONDS
  qt=$(nice -n 10 bash scripts/windows/build-qt.sh "$arch")
  echo "Qt for $arch: $qt ($((SECONDS - started)) s)"

  # A build folder configured with another Qt (its cache key changed) would
  # go on linking that one: CMake keeps the Qt it found first (Qt6_DIR) and
  # reads the toolchain file at the first configure only. It is configured
  # afresh then.
  fresh=()
  toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$dir/CMakeCache.txt"; then
    echo "$dir was configured with another Qt: configured afresh"
    fresh=(--fresh)
  fi
  cmake ${fresh[@]+"${fresh[@]}"} -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-$arch.cmake" \
    -DSORVIK_BUILD_NUMBER="$build_number" -DSORVIK_COMMIT="$commit" >/dev/null
  exe=$dir/Sorvik.exe
  if [ -e "$exe.signed" ]; then rm -f "$exe" "$exe.signed"; fi
  cmake --build "$dir" -j2

  # Read once: grep -q on a pipe would end objdump early, which pipefail counts as failure.
  headers=$("$arch-w64-mingw32-objdump" -f -p "$exe")
  grep -q "file format $format" <<<"$headers" || { echo "$exe is not a $format program" >&2; exit 1; }
  grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" ||
    { echo "$exe is not a window program (it would open a console)" >&2; exit 1; }
  # Without it, a Remote Desktop host gives the program the per-user
  # compatibility redirections meant for old programs (of the Windows folder,
  # the registry, INI files).
  grep -q 'TERMINAL_SERVICE_AWARE' <<<"$headers" ||
    { echo "$exe is not marked terminal-server aware (--tsaware)" >&2; exit 1; }
  # Only the system's own DLLs may be imported: a MinGW runtime or Qt DLL here
  # would be missing beside the program on the user's machine.
  imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
  foreign=$(grep -iE '^(lib|qt)' <<<"$imports" || true)
  [ -z "$foreign" ] || { echo "$exe needs DLLs that would not be beside it: $foreign" >&2; exit 1; }
  echo "$exe: $(stat -c %s "$exe") bytes, imports: $(printf '%s ' $imports)"
  # The Unix build's font fallback (Wine's Tahoma on a Linux path) has no
  # place in a Windows program.
  # (A QStringLiteral: UTF-16. grep reads it all: with -q, strings would end
  # early on a match, and pipefail would count that as no match.)
  if strings -el "$exe" | grep /usr/share/wine/fonts >/dev/null; then
    echo "$exe holds the Unix font fallback's path" >&2; exit 1
  fi
  /usr/bin/python3 scripts/windows/check_resources.py "$exe" "$version" "$commit"
  [ -z "$signing" ] || sign "$exe"
  if [ "$target" = x86 ]; then
    zip=$(bash scripts/windows/package.sh "$exe" "$builds/dist")
    echo "$zip: $(sha256sum "$zip" | cut -d' ' -f1)"
  fi
done
