#!/usr/bin/env bash
# Test equipment for the 32-bit Windows build: 32-bit Wine running under
# QEMU's user-mode emulation, because these machines give no 32-bit code
# segment (a 32-bit ELF fails with "Exec format error").
#   - installs qemu-user-static and, with the i386 architecture added, wine32;
#   - registers an i386 entry in binfmt_misc (Debian registers none on amd64);
#   - installs the 32-bit Firebird client and engine, and unpacks what
#     building the 32-bit test bridge needs into OUT/toolchain32;
#   - builds the shim that covers QEMU's gaps into OUT, as lib/i386-linux-gnu/qemu_gaps.so.
# Runs as root (or through sudo); every step is skipped when already done.
#   usage: tests/wine32/setup.sh OUT   (tests/wine/equipment.sh x86 runs it)
#          tests/wine32/setup.sh --system   the packages and the binfmt entry
#                                 only (scripts/install-deps.sh runs it, so
#                                 that no test installs packages)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: setup.sh OUT}

. "$root/scripts/apt.sh"

# gcc builds the freestanding 32-bit shim (-m32 -nostdlib needs no i386 libc).
apt_install qemu-user-static gcc

# The i386 entry comes before wine32: some i386 packages run their own
# programs while they install (gdk-pixbuf's loader cache, for one).
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
  "${APT_SUDO[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
fi
interpreter=/usr/bin/qemu-i386-static
# An ELF32, little-endian, version 1, executable or shared object, machine
# 386; the mask lets the OS/ABI byte and the type's low bit vary (qemu's own
# table, scripts/qemu-binfmt-conf.sh).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
entry=$binfmt/qemu-i386
if [ -e "$entry" ]; then
  # Keep an entry only if it is ours exactly: enabled, this interpreter, F.
  if grep -qx enabled "$entry" && grep -qx "interpreter $interpreter" "$entry" &&
     grep -q '^flags: .*F' "$entry"; then
    :
  else
    echo "Replacing the binfmt entry $entry"
    echo -1 | "${APT_SUDO[@]}" tee "$entry" >/dev/null
  fi
fi
if [ ! -e "$entry" ]; then
  # F opens the interpreter now, so it works in any mount namespace or chroot.
  printf ':qemu-i386:M::%s:%s:%s:F' "$magic" "$mask" "$interpreter" |
    "${APT_SUDO[@]}" tee "$binfmt/register" >/dev/null
  echo "Registered $entry"
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${APT_SUDO[@]}" dpkg --add-architecture i386
  APT_UPDATED=0
fi
apt_install wine32:i386

# The 32-bit client and embedded engine, for the test bridge of the repair
# runs. libib-util's two architectures clash over one lintian file (a
# packaging fault), which is left out of the i386 one.
if ! apt_installed libfbclient2:i386 || ! apt_installed firebird3.0-server-core:i386; then
  echo "Installing: libfbclient2:i386 firebird3.0-server-core:i386"
  [ "$APT_UPDATED" -eq 1 ] || apt_update
  "${APT_SUDO[@]}" apt-get "${APT_WAIT[@]}" install -y -qq --no-install-recommends \
    -o 'Dpkg::Options::=--path-exclude=/usr/share/lintian/overrides/*' \
    libib-util:i386 libfbclient2:i386 firebird3.0-server-core:i386
fi
[ "$out" != --system ] || exit 0

# What winegcc -m32 needs to build the bridge, without the i386 development
# packages: those would pull libc6-dev:i386, which must match the amd64
# linux-libc-dev version for version and so upgrades it, on a machine
# others build on. So: Wine's i386 import libraries, unpacked from
# libwine-dev:i386 into OUT; the one header the bi-arch amd64 glibc headers
# lack for -m32 (libc6-dev-i386 adds only gnu/stubs-32.h); the installed i386
# libc for the link; and empty start files (the bridge is C, needs no
# constructors of the C runtime and no __dso_handle).
tc=$out/toolchain32
if [ ! -f "$tc/.complete" ]; then
  rm -rf "$tc"
  mkdir -p "$tc/include/gnu" "$tc/lib" "$tc/deb"
  (cd "$tc/deb" && apt-get download -q libwine-dev:i386 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  dpkg -x "$tc"/deb/libwine-dev_*_i386.deb "$tc/libwine-dev"
  : >"$tc/include/gnu/stubs-32.h"
  for l in c m dl; do
    ln -s "/usr/lib/i386-linux-gnu/lib$l.so.6" "$tc/lib/lib$l.so"
  done
  ar rcs "$tc/lib/libgcc.a"
  ar rcs "$tc/lib/libgcc_s.a"
  gcc -m32 -c -x c /dev/null -o "$tc/lib/crti.o"
  for f in crtn.o crtbeginS.o crtendS.o; do cp "$tc/lib/crti.o" "$tc/lib/$f"; done
  rm -rf "$tc/deb"
  touch "$tc/.complete"
fi

# The shim is preloaded as $out/$LIB/qemu_gaps.so: ld.so puts its own library
# folder for $LIB, so the 32-bit processes load the shim and the 64-bit ones
# that they start (the wineserver, native) an empty library, instead of each
# printing that a 32-bit object cannot be preloaded.
shim32=$out/lib/i386-linux-gnu/qemu_gaps.so
shim64=$out/lib/x86_64-linux-gnu/qemu_gaps.so
mkdir -p "${shim32%/*}" "${shim64%/*}"
if [ ! -f "$shim32" ] || [ "$here/shim/qemu_gaps.c" -nt "$shim32" ] || [ "$here/../wine/preload.h" -nt "$shim32" ]; then
  # Freestanding: no i386 C library to link against, and none needed, as the
  # shim only makes system calls and finds the real functions through dlsym
  # of the process's own libc at run time.
  gcc -m32 -O2 -Wall -Wextra -fPIC -shared -nostdlib -fno-stack-protector \
    -fno-builtin -fasynchronous-unwind-tables -o "$shim32.new" "$here/shim/qemu_gaps.c"
  mv "$shim32.new" "$shim32"
fi
if [ ! -f "$shim64" ]; then
  gcc -shared -nostdlib -o "$shim64.new" -x c /dev/null
  mv "$shim64.new" "$shim64"
fi
