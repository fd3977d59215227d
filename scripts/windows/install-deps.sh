#!/usr/bin/env bash
# What the Windows builds and their Wine tests need beyond the Linux build:
# the MinGW-w64 compilers, Wine (64-bit only: these machines run no 32-bit
# code), winegcc for the test bridge, and the source package of qt6-base,
# which needs a deb-src entry for the archive the machine already uses.
# Does nothing when all of it is there already.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine64 wine64-tools
  dpkg-dev ninja-build cmake zstd
  # Qt's host tools (moc, uic, rcc) and the client's ibase.h, which the
  # cross build takes from the host.
  qt6-base-dev qt6-base-dev-tools firebird-dev
  # The resource check of the programs, and the zip for users.
  python3 python3-pefile
  # Signing the programs for a vendor who has a certificate; the tests make
  # a throwaway one with openssl.
  osslsigncode openssl
  # What the release's tests unpack the zip with.
  unzip
  # The corresponding source is the tree at its commit (git archive), and
  # the release is checked again from a clone.
  git
)
sources_file=/etc/apt/sources.list.d/sorvik-deb-src.sources

. "$(dirname "$0")/../apt.sh"

# Source entries mirroring the binary ones in deb822 files: same archives,
# suites and keys. Only when no source entry exists yet, so that running this
# again, or on a machine set up by hand, changes nothing.
have_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_src; then
  entries=$(awk '
    BEGIN { RS = ""; ORS = "\n\n" }
    /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
    }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
    entries=$(sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list)
    sources_file=/etc/apt/sources.list.d/sorvik-deb-src.list
  fi
  [ -n "$entries" ] || { echo "no apt sources found to derive a deb-src entry from" >&2; exit 1; }
  echo "Adding source entries: $sources_file"
  printf '%s\n' "$entries" | "${APT_SUDO[@]}" tee "$sources_file" >/dev/null
  apt_update
fi

apt_install "${packages[@]}"
