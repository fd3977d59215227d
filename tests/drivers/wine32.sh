# shellcheck shell=bash
# The 32-bit driver: the x86 Windows build in C:\Brindle\Vestrel inside a
# private 32-bit Wine prefix, for the same scenarios as tests/drivers/wine.sh,
# which it sources for everything that does not depend on the architecture.
#
# 32-bit code runs here only under qemu-i386 (user mode), through the
# binfmt_misc entry and with the shim that tests/wine32/setup.sh made. Needs
# what that driver needs, in 32 bits (SORVIK: the x86 Sorvik.exe;
# WINE_EQUIPMENT: the folder tests/wine/equipment.sh x86 built, with the shim).
: "${SORVIK:?}" "${MAKE_CACHE:?}" "${WINE_EQUIPMENT:?}"

EMULATION_CHECK=$WINE_EQUIPMENT/emulation_check.exe
PROGRAM_BITS=32 CLIENT_OTHER_BITS=64

_wine32_here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ -f $WINE_EQUIPMENT/lib/i386-linux-gnu/qemu_gaps.so ]] ||
    e2e_fail "no shim in $WINE_EQUIPMENT: run tests/wine/equipment.sh x86"
[[ -e /proc/sys/fs/binfmt_misc/qemu-i386 ]] ||
    e2e_fail "no i386 entry in binfmt_misc: run tests/wine/equipment.sh x86"

# The emulator's guest gets the shim; ld.so turns $LIB into its own library
# folder, so the native processes that Wine starts load an empty one.
# The guest's engine (the 32-bit Linux one, behind the bridge) keeps its
# shared memory apart from the 64-bit engine of isql-fb and the fixture
# builder: their trace area carries the same version in both word sizes, but
# its mutex and the fields after it lie elsewhere, so a process that waits on
# a lock the other word size holds can sleep for ever (an isql-fb did).
ENGINE_LOCKS_32=$E2E_TMP/firebird-lock-32
mkdir -p "$ENGINE_LOCKS_32"
export QEMU_SET_ENV="FIREBIRD_LOCK=$ENGINE_LOCKS_32,LD_PRELOAD=$WINE_EQUIPMENT/\$LIB/qemu_gaps.so"
# With QEMU's default model the program faulted inside Qt's AVX2 blending
# (qt_blend_argb32_on_argb32_avx2) on painting, and ran with this one: an
# AVX2 gap of the emulator, not of the program. -lm -syscall: features a
# 32-bit guest does not have, which the emulator would warn about each time.
export QEMU_CPU=${QEMU_CPU:-Nehalem,-lm,-syscall}
export WINEARCH=win32
WINE=/usr/lib/wine/wine
# The wineserver itself is the native 64-bit one: it serves 32-bit clients.
WINESERVER=/usr/lib/wine/wineserver
# A win32 prefix template of its own, apart from the 64-bit tests' one.
export SORVIK_CACHE=${SORVIK_CACHE:-$HOME/.cache/sorvik}/wine32

. "$_wine32_here/wine.sh"

# The emulator's guest takes its preloads from QEMU_SET_ENV alone.
_with_exit_record() {
    QEMU_SET_ENV=$QEMU_SET_ENV:$EXIT_RECORDER "$@"
}

# winedbg hangs under the emulator, and Wine starts it for any unhandled
# exception: a debugger that does not exist makes such a crash end the
# program, which the test then sees.
_wine32_no_debugger() {
    local reg=$WINEPREFIX/system.reg
    grep -q '^"Debugger"="winedbg ' "$reg" || e2e_fail "no AeDebug debugger entry in $reg"
    sed -i 's/^"Debugger"="winedbg .*"$/"Debugger"="no-debugger-under-qemu.exe %ld %ld"/' "$reg"
}
_wine32_no_debugger
