# shellcheck shell=bash
# Installing Debian packages, for the install scripts: source it, then
#   apt_install PACKAGE...    installs those not installed yet (nothing when
#                             all are), updating the package lists once
#   apt_update                updates them now (after a change of sources)
#   apt_installed PACKAGE     whether it is installed
# As root, or through sudo.
APT_SUDO=()
[ "$(id -u)" -ne 0 ] && APT_SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
APT_UPDATED=0

# Another install may hold dpkg's lock for a while: wait for it rather than fail.
APT_WAIT=(-o DPkg::Lock::Timeout=900)

apt_update() {
  "${APT_SUDO[@]}" apt-get "${APT_WAIT[@]}" update -qq
  APT_UPDATED=1
}

apt_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

apt_install() {
  local missing=() p
  for p in "$@"; do apt_installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ "$APT_UPDATED" -eq 1 ] || apt_update
  "${APT_SUDO[@]}" apt-get "${APT_WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}
