#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Sorvik need.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
  googletest libgmock-dev
  xvfb xauth openbox xdotool x11-utils imagemagick fonts-wine time
  clang libclang-rt-14-dev
)

# The Windows builds' compilers, Wine and Qt's source entry.
bash "$(dirname "$0")/windows/install-deps.sh"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
