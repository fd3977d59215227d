# shellcheck shell=bash
# The Windows build in a product folder C:\Brindle\Vestrel inside a private
# Wine prefix, for the Wine end-to-end tests. Source after tests/e2e/lib.sh;
# needs SORVIK (the x64 Sorvik.exe), HOLDER (guard_holder.exe), MAKE_CACHE (the
# Linux fixture builder) and, for use_client_bridge, BRIDGE (the folder of the
# test bridge standing in for gds32.dll). Reuses the Linux tests' product
# helpers (make_cache, write_list, log_entry, count_rows, ...) on that folder.
: "${SORVIK:?}" "${HOLDER:?}" "${MAKE_CACHE:?}"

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
e2e_defer "$WINESERVER" -k

. "$(dirname "${BASH_SOURCE[0]}")/../e2e/product.sh"
PRODUCT=$WINEPREFIX/drive_c/Brindle/Vestrel
WIN_PRODUCT='C:\Brindle\Vestrel\'
mkdir -p "$PRODUCT/db"
cp "$SORVIK" "$PRODUCT/Sorvik.exe"

# Starts the program as Explorer would, by its Windows path, from the
# product folder or the working directory CWD; sets SORVIK_PID (the Wine
# process, which owns the program's windows).
start_sorvik() {
    (cd "${1:-$PRODUCT}" && exec "$WINE" "${WIN_PRODUCT}Sorvik.exe") >"$E2E_TMP/sorvik.out" 2>&1 &
    SORVIK_PID=$!
    e2e_defer e2e_stop "$SORVIK_PID"
}

# The product's client library beside the program: here the test bridge (a
# Wine "fake" DLL in the folder, whose code Wine finds through WINEDLLPATH),
# shaped like InterBase's client, or with "firebird" (or BRIDGE_SHAPE=firebird)
# like Firebird's. Every
# statement and database name it receives is recorded in $BRIDGE_RECORD.
use_client_bridge() {
    local bridge=$BRIDGE
    [[ ${1:-${BRIDGE_SHAPE:-}} != firebird ]] || bridge=$BRIDGE_FIREBIRD
    : "${bridge:?}"
    cp "$bridge/gds32.dll" "$PRODUCT/gds32.dll"
    export WINEDLLPATH=$bridge
    export BRIDGE_RECORD=$E2E_TMP/bridge.record SORVIK_BRIDGE_RECORD=$E2E_TMP/bridge.record
    : >"$BRIDGE_RECORD"
}

# Holds "Brindle.Vestrel" (or the guard_holder.exe arguments given: another
# name, or --write PATH) in a Windows process until the test ends, as the
# running product does.
hold_guard() {
    mkfifo "$E2E_TMP/holder.in"
    "$WINE" "$HOLDER" "$@" <"$E2E_TMP/holder.in" >"$E2E_TMP/holder.out" 2>&1 &
    local pid=$! until
    exec 7>"$E2E_TMP/holder.in"
    e2e_defer e2e_stop "$pid"
    _e2e_deadline 30
    until=$REPLY
    until grep -q ready "$E2E_TMP/holder.out" 2>/dev/null; do
        _e2e_ended "$pid" && e2e_fail "the guard holder ended: $(cat "$E2E_TMP/holder.out")"
        _e2e_passed "$until" && e2e_fail "the guard holder did not get ready"
        sleep 0.05
    done
}

# isql-fb on the cache with the statements on stdin. They go through a file:
# from its standard input isql-fb drops bytes that are not UTF-8, from a file
# it passes them as they are (the connection's charset is NONE).
cache_sql() {
    local file
    file=$(mktemp "$E2E_TMP/sql.XXXXXX")
    cat >"$file"
    isql-fb -q -u "$DB_USER" -p x -i "$file" "$PRODUCT/db/Updatecache.fdb" || e2e_fail "isql-fb failed"
}

# The rows of one update with an ID of any bytes, read back through cache_sql.
count_rows_bytes() {
    local id=${2//\'/\'\'}
    printf "SET HEADING OFF;\nSELECT COUNT(*) FROM %s WHERE UPDATE_ID = '%s';\n" "$1" "$id" | cache_sql | tr -d ' \n'
}

# Presses Alt+R in WINDOW until a box titled TITLE answers, and prints the box.
# The Repair button is enabled by a timer a moment after the window is shown,
# and there is nothing in the files to tell when: a press that comes too soon
# does nothing, and the next one counts. Once the repair has run the button
# stays disabled, so an extra press can never start a second run.
press_repair() {
    local window=$1 title=$2 until
    _e2e_deadline "${3:-60}"
    until=$REPLY
    while :; do
        e2e_press "$window" alt+r
        for _ in $(seq 30); do
            _e2e_find_windows "$SORVIK_PID" "$title"
            [[ -n $REPLY ]] && { printf '%s\n' "${REPLY%% *}"; return 0; }
            sleep 0.1
        done
        _e2e_ended "$SORVIK_PID" && e2e_fail "the program ended without showing a box '$title'"
        _e2e_passed "$until" && e2e_fail "no box '$title' after Alt+R; the program shows:$(_e2e_window_names "$SORVIK_PID")"
    done
}

# Presses Enter on BOX (titled TITLE) until it is gone. Under Wine a box can be
# mapped a moment before it takes keys, and that first press is lost; a press
# is repeated only while this same box is still shown, so it never reaches
# another window.
press_ok() {
    local box=$1 title=$2 until
    _e2e_deadline "${3:-30}"
    until=$REPLY
    while :; do
        e2e_press "$box" Return
        for _ in $(seq 20); do
            _e2e_find_windows "$SORVIK_PID" "$title"
            [[ " $REPLY " == *" $box "* ]] || return 0
            sleep 0.1
        done
        _e2e_passed "$until" && e2e_fail "box '$title' still open after Enter"
    done
}

# The whole run of a person who only repairs: Alt+R in the main window, OK on
# the box titled TITLE that answers, Esc on the window; the program must end
# with 0.
repair_and_close() {
    local title=$1 window box
    window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 60)
    box=$(press_repair "$window" "$title")
    press_ok "$box" "$title"
    e2e_wait_no_window "$SORVIK_PID" "$title" 10
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 30
}
