#!/usr/bin/env bash
# Builds what the Wine scenarios use beside the program, for one architecture,
# into OUT (the drivers' WINE_EQUIPMENT): the Windows process that holds the
# product's mutex, the sender of the end of a session, the client bridge
# standing in for gds32.dll in both shapes, a reader that follows a file as it
# grows, the probes, a library that is no
# client, one of the other architecture, the recorder of the status the
# program ends with and the guard of a process's end.
# For x86 it first sets up the 32-bit emulation (tests/wine32/setup.sh).
#   usage: tests/wine/equipment.sh x64|x86 OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
arch=$1 out=$2
mkdir -p "$out"
case $arch in
  x64) cc=x86_64-w64-mingw32-gcc-posix other_cc=i686-w64-mingw32-gcc-posix bits=64 ;;
  x86) cc=i686-w64-mingw32-gcc-posix other_cc=x86_64-w64-mingw32-gcc-posix bits=32
       bash "$root/tests/wine32/setup.sh" "$out" ;;
  *) echo "usage: $0 x64|x86 OUT" >&2; exit 2 ;;
esac

"$cc" -municode -O2 -s -static -Wall -o "$out/guard_holder.exe" "$here/guard_holder.c"
"$cc" -municode -O2 -s -static -Wall -o "$out/log_follower.exe" "$here/log_follower.c"
"$cc" -municode -O2 -s -static -Wall -o "$out/session_end.exe" "$here/session_end.c"
"$cc" -O2 -s -static -o "$out/code_page.exe" "$here/code_page.c"
"$cc" -municode -O2 -s -static -o "$out/resources_probe.exe" "$here/resources_probe.c" -lversion
# What must never be loaded (a library that is no client), and a client of
# the other architecture, the mistake the program must name.
"$cc" -shared -O2 -s -o "$out/not_a_client.dll" "$here/not_a_client.c"
"$other_cc" -shared -O2 -s -o "$out/client-other-arch.dll" "$here/not_a_client.c"
[ "$arch" = x64 ] || "$cc" -O2 -s -static -Wall -o "$out/emulation_check.exe" "$root/tests/wine32/emulation_check.c"

# The recorder of the status a program's Unix process ends with, preloaded as
# $out/$LIB/exit_record.so: ld.so puts its own library folder for $LIB, so a
# process of either architecture loads the one built for it.
record_flags=(-O2 -Wall -Wextra -fPIC -shared -nostdlib -fno-stack-protector -fno-builtin)
mkdir -p "$out/lib/x86_64-linux-gnu"
gcc "${record_flags[@]}" -o "$out/lib/x86_64-linux-gnu/exit_record.so" "$here/exit_record.c"
if [ "$arch" = x86 ]; then
  mkdir -p "$out/lib/i386-linux-gnu"
  gcc -m32 "${record_flags[@]}" -o "$out/lib/i386-linux-gnu/exit_record.so" "$here/exit_record.c"
fi
# Beside it in 64 bits, the guard against Wine's crash of a thread that the
# end of the process kills while it starts (the emulation's shim covers the
# 32-bit form of that race). The race itself cannot be made to happen on
# purpose: the guard is proved on a fault that the check program makes where
# the race puts it.
if [ "$arch" = x64 ]; then
  guard=$out/lib/x86_64-linux-gnu/thread_end_guard.so
  gcc "${record_flags[@]}" -o "$guard" "$here/thread_end_guard.c"
  gcc -O2 -Wall -Wextra -pthread -o "$out/thread_end_check" "$here/thread_end_check.c"
  for case in "ending 0" "running 3"; do
    read -r mode want <<<"$case"
    got=0
    LD_PRELOAD=$guard "$out/thread_end_check" "$mode" 2>/dev/null || got=$?
    [ "$got" = "$want" ] || { echo "thread_end_guard: the $mode case ended with $got, not $want" >&2; exit 1; }
  done
fi

# The bridge twice: shaped like InterBase's client (the one the scenarios
# use) and like Firebird's (with the fb_ functions). In 32 bits it is built
# with the i386 toolchain that setup.sh unpacked: -B and LIBRARY_PATH make
# gcc take its start files from there before its own (64-bit) ones, and the
# amd64 glibc headers serve -m32 too.
bridge_flags=(-m64)
if [ "$arch" = x86 ]; then
  tc=$out/toolchain32
  export LIBRARY_PATH=$tc/lib
  bridge_flags=(-m32 "-B$tc/lib/" -I "$tc/include" -idirafter /usr/include/x86_64-linux-gnu
    -L "$tc/lib" -L "$tc/libwine-dev/usr/lib/i386-linux-gnu/wine/i386-unix")
fi
for shape in interbase firebird; do
  exports=$here/bridge/gds32.exports
  [ "$shape" = interbase ] || exports=$here/bridge/gds32-$shape.exports
  mkdir -p "$out/bridge-$shape"
  /usr/lib/wine/winegcc "${bridge_flags[@]}" -shared -O2 -Wall -o "$out/bridge-$shape/gds32.dll" \
    -Wb,-E,"$exports" "$here/bridge/gds32_test_bridge.c" -ldl
  # The file beside the program: a Wine placeholder that makes the loader take
  # the bridge's code (gds32.dll.so) from WINEDLLPATH.
  /usr/lib/wine/winebuild --dll --fake-module "-m$bits" -E "$exports" -F gds32.dll -o "$out/bridge-$shape/gds32.dll"
done
echo "equipment for $arch in $out"
