# shellcheck shell=bash
# The Wine driver: the Windows build in a product folder C:\Brindle\Vestrel
# inside a private Wine prefix, started by its Windows path. Needs SORVIK (the
# x64 Sorvik.exe), MAKE_CACHE (the Linux fixture builder) and WINE_EQUIPMENT,
# the folder that tests/wine/equipment.sh built: the Windows process that holds
# the product's mutex, the client bridge standing in for gds32.dll, a reader
# that follows a file as it grows, the probes and the recorder of the status
# the program ends with. tests/drivers/wine32.sh sets the 32-bit build's own
# before this one.
: "${SORVIK:?}" "${MAKE_CACHE:?}" "${WINE_EQUIPMENT:?}"

HOLDER=$WINE_EQUIPMENT/guard_holder.exe
BRIDGE=$WINE_EQUIPMENT/bridge-interbase BRIDGE_FIREBIRD=$WINE_EQUIPMENT/bridge-firebird
NOT_A_CLIENT=$WINE_EQUIPMENT/not_a_client.dll CLIENT_OTHER_ARCH=$WINE_EQUIPMENT/client-other-arch.dll
CODE_PAGE=$WINE_EQUIPMENT/code_page.exe RESOURCES_PROBE=$WINE_EQUIPMENT/resources_probe.exe
LOG_FOLLOWER=$WINE_EQUIPMENT/log_follower.exe
PROGRAM_BITS=${PROGRAM_BITS:-64} CLIENT_OTHER_BITS=${CLIENT_OTHER_BITS:-32}
# A program under Wine takes about four times as long as on Linux for what
# a test waits on: starting, showing a box, ending.
E2E_TIME_SCALE=${E2E_TIME_SCALE:-4}

WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all
# Wine takes the ANSI code page from the Unix locale: English gives 1252, the
# page the tests' bytes are written in (tests check it with $CODE_PAGE).
# (Assigned quietly: the shell itself need not have that locale.)
{ export LANG=en_US.UTF-8; unset LC_ALL LC_CTYPE; } 2>/dev/null
# No Mono or Gecko: nothing here needs them, and wineboot would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEDLLPATH

# A prefix takes wineboot about 10 s; it is made once per Wine version and
# machine, and each test gets a copy of it that shares the unchanging files
# (hard links; Wine replaces its registry files rather than writing into them).
_wine_template() {
    local cache=${SORVIK_CACHE:-$HOME/.cache/sorvik} version template
    version=$("$WINE" --version | tr -c 'A-Za-z0-9.\n-' _)
    template=$cache/wine-prefix-$version
    mkdir -p "$cache"
    (
        flock 9
        [[ -f $template/.complete ]] && exit 0
        rm -rf "$template.new"
        WINEPREFIX=$template.new "$WINE" wineboot --init >"$cache/wineboot.log" 2>&1 &&
            WINEPREFIX=$template.new "$WINESERVER" -w || exit 1
        # Tahoma is a system font on Windows, but Wine's own copy in its data
        # folder is not offered to programs: without it in the Fonts folder Qt
        # falls back to a serif face for the window and the boxes.
        cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
            "$template.new/drive_c/windows/Fonts/" || exit 1
        touch "$template.new/.complete"
        rm -rf "$template"
        mv "$template.new" "$template"
    ) 9>"$cache/wine-prefix.lock" || e2e_fail "could not make a Wine prefix (see $cache/wineboot.log)"
    REPLY=$template
}
_wine_template
export WINEPREFIX=$E2E_TMP/prefix
cp -al "$REPLY" "$WINEPREFIX"
for _reg in "$WINEPREFIX"/*.reg; do
    cp --remove-destination "$REPLY/${_reg##*/}" "$_reg"
done
# Debian's Wine keeps its servers' sockets in a folder of random name under
# /tmp, which the prefix's file "wineserver" names: one socket per prefix,
# keyed by the prefix folder's device and inode. Copies of the template
# would all share the template's folder, and a copy made just after another
# test's was removed often gets that one's inode: it would be served by that
# test's server if it were still alive, and a program started as such a
# server ended went with it, at once and without a word (seen once, under
# load). So each copy gets a folder of its own.
if [[ -f $WINEPREFIX/wineserver ]]; then
    _wine_servers=$(mktemp -d "${TMPDIR:-/tmp}/wine-XXXXXX")
    e2e_defer rm -rf "$_wine_servers"
    rm -f "$WINEPREFIX/wineserver"
    printf '%s' "${_wine_servers##*/}" >"$WINEPREFIX/wineserver"
    chmod 0400 "$WINEPREFIX/wineserver"
fi
e2e_defer "$WINESERVER" -k

PRODUCT=$WINEPREFIX/drive_c/Brindle/Vestrel
WIN_PRODUCT='C:\Brindle\Vestrel\'
mkdir -p "$PRODUCT/db"
cp "$SORVIK" "$PRODUCT/Sorvik.exe"
SHOWN_CACHE=${WIN_PRODUCT}db\\Updatecache.fdb
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/product.sh"

# Once a Windows program has ended, the wineserver gives its Unix process
# half a second to finish exiting and then kills it (SIGKILL, 137), whatever
# it ended with; on a loaded machine, and in emulation, that Unix exit can
# take longer. The program's process records the status it ends with
# (tests/wine/exit_record.c, preloaded), which then counts (e2e_wait_exit).
EXIT_RECORDER=$WINE_EQUIPMENT/\$LIB/exit_record.so
[[ -f $WINE_EQUIPMENT/lib/x86_64-linux-gnu/exit_record.so ]] ||
    e2e_fail "no exit recorder in $WINE_EQUIPMENT: run tests/wine/equipment.sh"
export E2E_EXIT_RECORDS=$E2E_TMP/exits
mkdir -p "$E2E_EXIT_RECORDS"
# As a process ends, 64-bit Wine can crash in a thread that the end kills
# while it is still starting (tests/wine/thread_end_guard.c): the guard ends
# that thread alone, as the kill meant. (The 32-bit driver preloads its own.)
THREAD_END_GUARD=$WINE_EQUIPMENT/lib/x86_64-linux-gnu/thread_end_guard.so
# Runs COMMAND... with the recorder and the guard preloaded.
_with_exit_record() {
    [[ -f $THREAD_END_GUARD ]] ||
        e2e_fail "no guard of a process's end in $WINE_EQUIPMENT: run tests/wine/equipment.sh x64"
    LD_PRELOAD=$EXIT_RECORDER:$THREAD_END_GUARD "$@"
}

# Starts the program as Explorer would, by its Windows path, from the
# product folder or the working directory CWD, with the arguments in the
# array SORVIK_ARGS if any; sets SORVIK_PID (the Wine process, which owns the
# program's windows).
start_sorvik() {
    (cd "${1:-$PRODUCT}" && _with_exit_record exec "$WINE" "${WIN_PRODUCT}Sorvik.exe" ${SORVIK_ARGS[@]+"${SORVIK_ARGS[@]}"}) >"$E2E_TMP/sorvik.out" 2>&1 &
    SORVIK_PID=$!
    e2e_defer e2e_stop "$SORVIK_PID"
    e2e_show_on_failure "$E2E_TMP/sorvik.out"
}

# The product's client library beside the program: the test bridge (a
# Wine "fake" DLL in the folder, whose code Wine finds through WINEDLLPATH),
# shaped like InterBase's client, or with "firebird" (or BRIDGE_SHAPE=firebird)
# like Firebird's. Every
# statement and database name it receives is recorded in $BRIDGE_RECORD.
provide_client() {
    local bridge=$BRIDGE
    [[ ${1:-${BRIDGE_SHAPE:-}} != firebird ]] || bridge=$BRIDGE_FIREBIRD
    : "${bridge:?}"
    cp "$bridge/gds32.dll" "$PRODUCT/gds32.dll"
    export WINEDLLPATH=$bridge
    export BRIDGE_RECORD=$E2E_TMP/bridge.record SORVIK_BRIDGE_RECORD=$E2E_TMP/bridge.record
    : >"$BRIDGE_RECORD"
}

# Holds "Brindle.Vestrel" (or the guard_holder.exe arguments given: another
# name, --write PATH or --exclusive PATH) in a Windows process until the test ends, as the
# running product does.
hold_guard() {
    hold_until_the_end "$WINE" "$HOLDER" "$@"
}

# Puts a folder where the product folder's lock file "Sorvik.lock" belongs:
# the lock cannot be made (access denied, as in a folder the user may not
# write). LOCK_FAILURE_ENTRY: how the log's first entry then begins.
block_the_lock() {
    mkdir "$PRODUCT/Sorvik.lock"
    LOCK_FAILURE_ENTRY="The product folder could not be locked: ${WIN_PRODUCT}Sorvik.lock: "
}

# Presses Alt+R in WINDOW until a box titled TITLE answers, and prints the box.
# Under Wine a key can be lost while the window is still settling after it
# was drawn; once the repair has run the button stays disabled, so an extra
# press can never start a second run.
press_repair() {
    e2e_poll -i 0 -w "_e2e_window_names $SORVIK_PID" "${3:-15}" \
        "no box '$2' after Alt+R; the program shows:" _press_and_see "$1" alt+r _e2e_window_shown "$SORVIK_PID" "$2"
    printf '%s\n' "${REPLY%% *}"
}

# Presses Enter on BOX (titled TITLE) until it is gone. Under Wine a box can be
# mapped a moment before it takes keys, and that first press is lost. The
# first press is a person's (the box activated, the key typed); a repeat is
# sent to the box's own window: a box that the first press did close, only
# slowly (a loaded machine, the emulator), may vanish between the look and
# the key, and a typed Enter would then reach the main window and close it.
press_ok() {
    _press_ok_repeat=0
    e2e_poll -i 0 "${3:-8}" "box '$2' still open after Enter" _press_ok_once "$1" "$2"
}
_press_ok_once() {
    if ((_press_ok_repeat++)); then
        xdotool key --window "$1" Return 2>/dev/null || true
    else
        e2e_press "$1" Return
    fi
    e2e_poll -i 0.1 1 '' _box_gone "$1" "$2"
}

# _press_and_see WINDOW KEY COMMAND... : presses KEY in WINDOW, then gives
# COMMAND a second to come true.
_press_and_see() {
    local window=$1 key=$2
    shift 2
    e2e_press "$window" "$key"
    e2e_poll -i 0.1 1 '' "$@"
}
