# shellcheck shell=bash
# Helpers for end-to-end tests that drive a real program on a private X server,
# through the keyboard and window manager as a person would.
#
# Source it from a bash script (set -euo pipefail is fine). Sourcing makes a scratch
# folder, $E2E_TMP, and an EXIT trap that undoes everything the helpers started;
# add your own clean-up with e2e_defer instead of replacing that trap. Set E2E_KEEP=1
# to keep the scratch folder (logs, screenshots) for a look after a failure.
#
# Every wait has a deadline, given in whole seconds. The programs being waited for
# must be children of the calling shell (started with `prog &`), because only the
# parent can learn their exit code.
#
# Needs: xvfb, openbox, xdotool, x11-utils (xprop), imagemagick (import).

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
export E2E_TMP
# Beside the scratch folder, not in it: a scenario may look through all that
# its program left there, and the trace holds every value the shell used.
E2E_TRACE=$E2E_TMP.trace
_e2e_cleanup=()

e2e_fail() {
    printf 'e2e: FAIL: %s\n' "$*" >&2
    exit 1
}

# Runs CMD [ARGS...] at exit, before everything deferred earlier.
e2e_defer() {
    _e2e_cleanup+=("$(printf '%q ' "$@")")
}

# e2e_show_on_failure FILE : prints the end of FILE (a program's own output)
# if the test fails, so that a crash or a hang says what the program said.
_e2e_shown=()
e2e_show_on_failure() {
    local file
    for file in ${_e2e_shown[@]+"${_e2e_shown[@]}"}; do
        [[ $file != "$1" ]] || return 0
    done
    _e2e_shown+=("$1")
}

# e2e_watchdog SECONDS : a test that has not ended 20 s before SECONDS (the
# limit CTest kills it at, which would leave nothing said) shows what it was
# doing: the processes under it, the last lines the shell ran (from the trace
# that e2e_trace started), and the outputs of e2e_show_on_failure; then it
# is stopped, so that its clean-up runs.
e2e_watchdog() {
    local shell=$$ after=$(($1 > 40 ? $1 - 20 : $1 / 2))
    (
        trap - EXIT
        self=$BASHPID
        sleep "$after" </dev/null >/dev/null 2>&1 &
        sleeper=$!
        # Ended with the test: no sleep left behind.
        trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
        wait "$sleeper"
        # Every process under the test but this one: "PID PPID ...".
        under=$(ps -e -o pid=,ppid=,etimes=,stat=,args= | awk -v root="$shell" -v self="$self" '
            { parent[$1] = $2; line[$1] = $0; order[NR] = $1 }
            END {
                for (i = 1; i <= NR; i++) {
                    p = order[i]
                    for (q = p; q in parent && q != root && q != self; q = parent[q]) {}
                    if (q == root && p != root) print substr(line[p], 1, 300)
                }
            }')
        {
            printf 'e2e: FAIL: still running after %s s; the processes under the test:\n%s\n' "$after" "$under"
            # What each of their threads sleeps in (a futex, a file lock, a pipe).
            pids=$(awk '{ print $1 }' <<<"$under" | paste -sd, -)
            [[ -z $pids ]] || { echo 'e2e: where their threads wait:'; ps -L -o pid=,tid=,stat=,wchan:28=,comm= -p "$pids"; }
            if [[ -s $E2E_TRACE ]]; then
                echo 'e2e: the last lines the test ran (seconds since it started):'
                tail -n 30 "$E2E_TRACE" | cut -c1-300
            fi
        } >&2
        # The shell runs its trap once what it waits for has ended.
        kill -TERM "$shell"
        awk -v root="$shell" '$2 == root { print $1 }' <<<"$under" | xargs -r kill -TERM 2>/dev/null
    ) &
    e2e_defer _e2e_end_watchdog "$!"
}
_e2e_end_watchdog() {
    kill "$1" 2>/dev/null || true
}

# Traces every line the test runs into $E2E_TRACE, for the watchdog.
e2e_trace() {
    exec {_e2e_trace_fd}>"$E2E_TRACE"
    BASH_XTRACEFD=$_e2e_trace_fd
    PS4='+ ${SECONDS}s ${BASH_SOURCE[0]##*/}:${LINENO}: '
    set -x
}

_e2e_on_exit() {
    local rc=$? i
    set +e
    if ((rc != 0)); then
        for i in ${_e2e_shown[@]+"${_e2e_shown[@]}"}; do
            _e2e_show_log "$i"
        done
    fi
    for ((i = ${#_e2e_cleanup[@]} - 1; i >= 0; i--)); do
        eval "${_e2e_cleanup[i]}"
    done
    if [[ -n ${E2E_KEEP-} ]]; then
        printf 'e2e: kept %s and %s\n' "$E2E_TMP" "$E2E_TRACE" >&2
    else
        rm -rf "$E2E_TMP" "$E2E_TRACE"
    fi
    exit "$rc"
}
trap _e2e_on_exit EXIT
# Without these a Ctrl-C or a CI kill would skip the EXIT trap and leave servers behind.
trap 'exit 130' INT
trap 'exit 143' TERM

# e2e_poll [-i INTERVAL] [-w WHY] SECONDS MESSAGE COMMAND [ARGS...]
# The one way to wait: runs COMMAND until it succeeds, every INTERVAL seconds
# (default 0.05), and fails the test with MESSAGE (followed by what the shell
# code WHY prints then) once SECONDS have passed; with MESSAGE empty it
# answers 1 instead. SECONDS are what the program needs on Linux: a driver
# whose program runs slower (Wine, emulation) sets E2E_TIME_SCALE. COMMAND
# runs in this shell, so it may set variables for the caller, and it may fail
# the test itself where waiting on is hopeless (a process that has ended).
e2e_poll() {
    local every=0.05 why='' seconds message until
    while [[ $1 == -[iw] ]]; do
        if [[ $1 == -i ]]; then every=$2; else why=$2; fi
        shift 2
    done
    seconds=$1 message=$2
    shift 2
    [[ $seconds =~ ^[0-9]+$ ]] || e2e_fail "timeout must be whole seconds, got '$seconds'"
    until=$((${EPOCHREALTIME/[.,]/} + seconds * ${E2E_TIME_SCALE:-1} * 1000000))
    until "$@"; do
        if ((${EPOCHREALTIME/[.,]/} >= until)); then
            [[ -n $message ]] || return 1
            e2e_fail "$message${why:+$(eval "$why")}"
        fi
        sleep "$every"
    done
}

# e2e_scaled SECONDS : prints SECONDS (up to three decimals) times the
# driver's E2E_TIME_SCALE, for what cannot wait through e2e_poll: the limit
# of a `timeout`, or the time given to something that must not happen.
e2e_scaled() {
    [[ $1 =~ ^([0-9]+)(\.([0-9]{1,3}))?$ ]] || e2e_fail "seconds must have at most three decimals, got '$1'"
    local frac=${BASH_REMATCH[3]}000 ms
    ms=$(((10#${BASH_REMATCH[1]} * 1000 + 10#${frac:0:3}) * ${E2E_TIME_SCALE:-1}))
    printf '%d.%03d\n' $((ms / 1000)) $((ms % 1000))
}

# Sets REPLY to PID's state letter and parent ("S 1234"); false once no
# process has that number. (The command name comes first in /proc/PID/stat,
# in brackets that it may itself contain.)
_e2e_state() {
    local stat
    { read -r stat </proc/"$1"/stat; } 2>/dev/null || return 1
    stat=${stat##*) }
    read -r REPLY <<<"${stat%% "${stat#* * }"}"
}

# True once PID has ended, whether or not it has been reaped yet: an unreaped child
# still answers kill -0, so its state letter is what tells.
_e2e_ended() {
    _e2e_state "$1" || return 0
    [[ ${REPLY%% *} == [ZX] ]]
}

# True while PID is a child of the test's shell (or of this subshell of it),
# ended or not.
_e2e_our_child() {
    _e2e_state "$1" || return 1
    [[ ${REPLY#* } == "$$" || ${REPLY#* } == "$BASHPID" ]]
}

# Stops PID politely, then not, and reaps it if it is ours. A PID that is no
# child of the test's shell any more was reaped before: the number may already
# name another process, of this test or of any other on the machine (the
# numbers come round again within minutes on a busy one), and is left alone.
e2e_stop() {
    local pid=$1
    _e2e_our_child "$pid" || return 0
    _e2e_ended "$pid" || kill -TERM "$pid" 2>/dev/null || true
    e2e_poll 3 '' _e2e_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

_e2e_show_log() {
    [[ -s $1 ]] && { printf -- '--- %s\n' "$1"; tail -n 20 "$1"; } >&2
    return 0
}

e2e_start_display() {
    local log=$E2E_TMP/xvfb.log number=$E2E_TMP/display

    # -displayfd lets the server pick a free display, so parallel runs never collide,
    # and its writing the number is also the sign that it accepts clients.
    : >"$number"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 3>"$number" >"$log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_defer e2e_stop "$E2E_XVFB_PID"
    e2e_poll -w '_e2e_show_log "$log"' 10 "Xvfb did not come up" _e2e_display_number "$number" "$log"
    DISPLAY=:$_E2E_DISPLAY
    export DISPLAY

    # Qt warns about, and some parts misbehave without, a private runtime folder.
    XDG_RUNTIME_DIR=$E2E_TMP/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR

    # A window manager is what makes activation and focus work as on a desktop.
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_defer e2e_stop "$E2E_WM_PID"
    e2e_poll -w '_e2e_show_log "$E2E_TMP/openbox.log"' 10 "openbox did not take over the display $DISPLAY" \
        _e2e_wm_running
}

# Sets _E2E_DISPLAY once Xvfb has written its number to FILE; read fails until
# a whole line is there, so a half-written number is never used.
_e2e_display_number() {
    _e2e_ended "$E2E_XVFB_PID" && { _e2e_show_log "$2"; e2e_fail "Xvfb ended"; }
    read -r _E2E_DISPLAY <"$1" && [[ $_E2E_DISPLAY =~ ^[0-9]+$ ]]
}

_e2e_wm_running() {
    _e2e_ended "$E2E_WM_PID" && { _e2e_show_log "$E2E_TMP/openbox.log"; e2e_fail "openbox ended"; }
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null
}

# Sets REPLY to the visible windows of PID titled exactly TITLE. xdotool matches a
# case-blind regular expression, so the title is escaped and then compared for real.
_e2e_find_windows() {
    local pid=$1 title=$2 re w found=()
    # shellcheck disable=SC2016 # the $ is one of the characters to escape
    re=$(printf '%s' "$title" | sed 's/[][\.*^$(){}?+|]/\\&/g')
    for w in $(xdotool search --all --pid "$pid" --onlyvisible --name "^$re\$" 2>/dev/null); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == "$title" ]] && found+=("$w")
    done
    REPLY=${found[*]-}
}

_e2e_window_names() {
    local w
    for w in $(xdotool search --all --pid "$1" --onlyvisible --name '' 2>/dev/null); do
        printf " '%s'" "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}

# e2e_wait_window PID TITLE [SECONDS] [EVERY] : prints the id of the first
# visible window of PID titled exactly TITLE, looking every EVERY seconds
# (default 0.1; a benchmark looks less often, as each look costs the X server
# work that the program shares the cores with).
e2e_wait_window() {
    local pid=$1 title=$2
    e2e_poll -i "${4:-0.1}" -w "_e2e_window_names $pid" "${3:-10}" \
        "no window '$title' from process $pid within ${3:-10} s; it shows:" _e2e_window_shown "$pid" "$title"
    printf '%s\n' "${REPLY%% *}"
}

_e2e_window_shown() {
    _e2e_find_windows "$1" "$2"
    [[ -n $REPLY ]] && return 0
    _e2e_ended "$1" && e2e_fail "process $1 ended without showing a window '$2'"
    return 1
}

e2e_wait_no_window() {
    e2e_poll -i 0.1 "${3:-10}" "window '$2' of process $1 still open after ${3:-10} s" _e2e_no_window "$1" "$2"
}

_e2e_no_window() {
    _e2e_find_windows "$1" "$2"
    [[ -z $REPLY ]]
}

# Keys go to whatever has the focus, as for a person typing; sending them to a window
# directly (key --window) delivers synthetic events that many programs ignore.
e2e_press() {
    local w=$1
    shift
    timeout "$(e2e_scaled 5)" xdotool windowactivate --sync "$w" || e2e_fail "could not activate window $w"
    xdotool key "$@" || e2e_fail "could not press $* in window $w"
}

# Waits for PID to end and sets E2E_EXIT_CODE to its exit code. On timeout the
# process is killed and the test fails. Not for use inside $(...): a subshell
# cannot wait for its parent's children.
e2e_wait_exit() {
    local pid=$1
    if ! e2e_poll "${2:-10}" '' _e2e_ended "$pid"; then
        e2e_stop "$pid"
        e2e_fail "process $pid still running after ${2:-10} s; killed it"
    fi
    E2E_EXIT_CODE=0
    wait "$pid" || E2E_EXIT_CODE=$?
    _e2e_recorded_exit "$pid"
}

# A driver may have its programs record the status they end with, each in a
# file named by its process id in the folder E2E_EXIT_RECORDS, before their
# own exit runs: where a program dies by a signal in that exit, the status it
# ended with is the one that counts. Something outside kills it for being
# slow there (the wineserver does, half a second after a Windows program has
# ended, whatever it ended with: 137), and under emulation on a loaded
# machine that Unix teardown, after the Windows program has ended, has
# crashed too (139). A program that dies before it ends records nothing.
_e2e_recorded_exit() {
    local file=${E2E_EXIT_RECORDS:-}/$1 status=
    [[ -n ${E2E_EXIT_RECORDS:-} && -f $file ]] || return 0
    read -r status <"$file" || true
    rm -f "$file"
    ((E2E_EXIT_CODE > 128)) && [[ $status =~ ^[0-9]+$ ]] || return 0
    printf 'e2e: process %s ended with %s and died by signal %s while its exit ran; %s counts\n' \
        "$1" "$status" $((E2E_EXIT_CODE - 128)) "$status" >&2
    E2E_EXIT_CODE=$status
}

e2e_expect_exit() {
    local pid=$1 want=$2
    e2e_wait_exit "$pid" "${3:-10}"
    [[ $E2E_EXIT_CODE == "$want" ]] || e2e_fail "process $pid exited with $E2E_EXIT_CODE, expected $want"
}

e2e_screenshot() {
    timeout "$(e2e_scaled 10)" import -window "$1" "$2" || e2e_fail "could not take a picture of window $1 into $2"
}

e2e_assert_file_contains() {
    local file=$1 text=$2
    [[ -f $file ]] || e2e_fail "$file does not exist"
    grep -qF -- "$text" "$file" && return 0
    _e2e_show_log "$file"
    e2e_fail "$file does not contain '$text'"
}

# --- What the window manager made of a window, and what the screen shows ---------

# e2e_window_picture WINDOW FILE [now] : the window as a person sees it, its
# frame and title included, into the PNG FILE: once the screen holds still,
# or with "now" at once (a window that is busy changing). No time chunks: the
# same screen gives the same file.
e2e_window_picture() {
    local x y w h
    e2e_frame_geometry "$1"
    read -r x y w h <<<"$REPLY"
    if [[ ${3:-} == now ]]; then
        e2e_screenshot root "$E2E_TMP/window-picture.png"
    else
        _e2e_stable_picture root "$E2E_TMP/window-picture.png"
    fi
    convert "$E2E_TMP/window-picture.png" -crop "${w}x${h}+${x}+${y}" +repage -strip "$2" ||
        e2e_fail "could not make the picture $2"
}

# Sets REPLY to "X Y W H": window W's frame as the window manager put it on the
# screen, that is, the ancestor of W that is a child of the root window.
e2e_frame_geometry() {
    local w=$1 root parent geometry
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while :; do
        parent=$(xwininfo -tree -id "$w" 2>/dev/null | awk '/Parent window id:/ { print $4 }')
        [[ -n $parent ]] || e2e_fail "window $w has gone"
        ((parent == root)) && break
        w=$parent
    done
    geometry=$(xwininfo -id "$w" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    REPLY=$geometry
}

# Sets REPLY to "X Y W H": window W's own area (without the frame) on the screen.
e2e_client_geometry() {
    REPLY=$(xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    [[ $REPLY =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] || e2e_fail "window $1 has gone"
}

# Sets REPLY to "W H", the size of the screen.
e2e_screen_size() {
    REPLY=$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
}

# Fails unless window W's frame stands in the middle of the screen, to a pixel
# (an odd difference cannot be split evenly). WHAT names the window in the message.
e2e_expect_centred() {
    local w=$1 what=${2:-window $1} x y fw fh sw sh
    e2e_frame_geometry "$w"
    read -r x y fw fh <<<"$REPLY"
    e2e_screen_size
    read -r sw sh <<<"$REPLY"
    local dx=$((2 * x - (sw - fw))) dy=$((2 * y - (sh - fh)))
    ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) ||
        e2e_fail "$what: frame ${fw}x${fh} at $x,$y on a ${sw}x${sh} screen is not centred (centred is $(((sw - fw) / 2)),$(((sh - fh) / 2)))"
}

# Fails unless window W comes after window BELOW in the window manager's
# stacking order (_NET_CLIENT_LIST_STACKING lists the bottom window first).
e2e_expect_stacked_above() {
    local w=$1 below=$2 list i pos_w=-1 pos_below=-1
    read -r -a list <<<"$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*#//; s/,/ /g')"
    for i in "${!list[@]}"; do
        ((list[i] == w)) && pos_w=$i
        ((list[i] == below)) && pos_below=$i
    done
    ((pos_w >= 0)) || e2e_fail "window $w is not in the window manager's list"
    ((pos_below >= 0)) || e2e_fail "window $below is not in the window manager's list"
    ((pos_w > pos_below)) ||
        e2e_fail "window $w is stacked under window $below: $(xprop -root _NET_CLIENT_LIST_STACKING)"
}

# Fails unless window W is the top of the window manager's stacking order.
e2e_expect_topmost() {
    local list
    read -r -a list <<<"$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*#//; s/,/ /g')"
    ((${#list[@]} > 0 && list[${#list[@]} - 1] == $1)) ||
        e2e_fail "window $1 is not on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
}

# Fails unless the window manager's _NET_WM_STATE of window W holds STATE
# (such as _NET_WM_STATE_MODAL).
e2e_expect_wm_state() {
    local state
    state=$(xprop -id "$1" _NET_WM_STATE)
    [[ $state =~ (=|,)\ $2(,|$) ]] || e2e_fail "window $1 is not $2: $state"
}

# Fails unless window W is the window manager's active window, the one keys go to.
e2e_expect_active() {
    _e2e_active "$1" || e2e_fail "window $1 is not the active window ($REPLY is)"
}

# Waits until the window manager has made window W active: by then it has
# placed, stacked and focused it (SECONDS, default 5).
e2e_wait_active() {
    e2e_poll "${2:-5}" "window $1 never became the active window" _e2e_active "$1"
}

_e2e_active() {
    REPLY=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/^[^#]*# *//')
    # (No window is active for a moment while one box gives way to the next.)
    [[ $REPLY =~ ^0x[0-9a-fA-F]+$ ]] && ((REPLY == $1))
}

# Takes pictures of window W (or root) into FILE until two in a row agree.
_e2e_stable_picture() {
    local w=$1 file=$2
    e2e_screenshot "$w" "$file"
    # Still means the same for 0.2 s (longer on a slower driver), not for the
    # moment between two pictures.
    sleep "$(e2e_scaled 0.2)"
    e2e_poll -i 0.2 10 "window $w never stopped changing" _e2e_picture_again "$w" "$file"
    rm -f "$file.next.png"
}

# Takes one more picture of W; true when it is the same as FILE, which it
# otherwise replaces.
_e2e_picture_again() {
    e2e_screenshot "$1" "$2.next.png"
    cmp -s "$2" "$2.next.png" && return 0
    mv "$2.next.png" "$2"
    return 1
}

# Fails unless a picture of the whole screen shows window W's own pixels where
# W stands, that is, unless a person can see all of it. W is then moved to the
# screen's top-left corner (which must be free of other windows) to take its
# picture unobscured for the comparison, and left there. NAME names the pictures
# kept in $E2E_TMP.
e2e_expect_drawn() {
    local w=$1 name=${2:-drawn-$1} x y cw ch diff
    e2e_client_geometry "$w"
    read -r x y cw ch <<<"$REPLY"
    # Once drawn, the screen holds still: wait until two pictures of it agree.
    _e2e_stable_picture root "$E2E_TMP/$name.screen.png"
    convert "$E2E_TMP/$name.screen.png" -crop "${cw}x${ch}+${x}+${y}" +repage "$E2E_TMP/$name.shown.png"

    # Only a window that nothing covers gives its own pixels to import -window:
    # where it is covered, X hands back whatever covers it.
    xdotool windowmove "$w" 0 0 || e2e_fail "could not move window $w"
    e2e_poll 10 "window $w did not move to the corner" _e2e_at_origin "$w"
    # The window paints again once it is uncovered.
    _e2e_stable_picture "$w" "$E2E_TMP/$name.own.png"
    diff=$(compare -metric AE "$E2E_TMP/$name.shown.png" "$E2E_TMP/$name.own.png" null: 2>&1) || true
    [[ $diff == 0 ]] ||
        e2e_fail "the screen does not show window $w where it stands: $diff of $((cw * ch)) pixels differ (pictures $name.* in $E2E_TMP; E2E_KEEP=1 keeps them)"
}

_e2e_at_origin() {
    e2e_client_geometry "$1"
    [[ ${REPLY% * *} == "0 0" ]]
}

# --- Files a run leaves behind ---------------------------------------------------

# Prints the last N lines of FILE, oldest first, each without its CR and without
# a leading "[time stamp] ".
e2e_last_entries() {
    [[ -f $1 ]] || e2e_fail "$1 does not exist"
    # An unfinished run log ends in the zero bytes of the room made for the
    # entries still to come.
    perl -0777 -pe 's/\0+\z//' "$1" | tail -n "$2" | sed 's/\r$//; s/^\[[^]]*\] //'
}

# Fails unless `gfix -v -full` finds no error in the database at PATH, opened
# as USER (the embedded engine asks for no password). Warnings pass and are
# shown: a process killed mid-write can leave a pointer page's "swept" bits
# behind its data page's, which the engine itself puts right.
e2e_validate_database() {
    local path=$1 user=$2 out line
    out=$(gfix -v -full -user "$user" -password x "$path" 2>&1) || e2e_fail "gfix failed on $path: $out"
    while IFS= read -r line; do
        [[ -z $line || $line == 'Summary of validation errors' ]] && continue
        [[ $line =~ ^[[:space:]]*Number\ of\ .*\ warnings[[:space:]]*:\ *[0-9]+$ ]] && continue
        e2e_fail "validation of $path found faults: $out"
    done <<<"$out"
    [[ -z $out ]] || echo "validation warnings for $path: $out"
}
