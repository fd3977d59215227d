# shellcheck shell=bash
# Instruction counts: a contender's whole process under callgrind, and for
# lists too long to count whole, a window of the run switched on and dumped
# from outside with callgrind_control.

# Put in front of a contender's program for the instruction counts, with the
# deadlines stretched by SLOW.
WRAP=()
SLOW=1
callgrind_wrap() { # OUT [extra valgrind options]
    WRAP=(valgrind --tool=callgrind --quiet "--callgrind-out-file=$1" "${@:2}")
    SLOW=40
}
callgrind_unwrap() { WRAP=() SLOW=1; }

# The updates WHO has done: Sorvik's "Update no. [n]" entries in its
# unfinished run log, the loop's shared counter.
done_so_far() { # WHO
    local n
    if [[ $1 == sorvik ]]; then
        n=$(tail -c 8192 "$PRODUCT"/log/*.unfinished 2>/dev/null | grep -a -o 'Update no\. \[[0-9]*\]' |
            tail -n 1 | tr -dc 0-9)
    else
        n=$(od -An -tu4 -N4 "$SCRATCH/loop.progress" 2>/dev/null | tr -dc 0-9)
    fi
    printf '%s' "${n:-0}"
}

# window_watch WHO N OUT, in the background of WHO's run under callgrind with
# the instrumentation off: switches it on at 90 % of N updates done and dumps
# at 99 %; writes the updates done before and after each command to OUT.window.
window_watch() {
    local who=$1 from=$(($2 * 9 / 10)) to=$(($2 * 99 / 100)) out=$3 pid a b c d
    # The program under valgrind, not /usr/bin/time in front of it.
    e2e_poll -i 0.5 $((60 * SLOW)) "no program under callgrind writing $out" _under_valgrind "$out"
    pid=$REPLY
    # (No deadline of its own: the run's own bounds it.)
    wait_done() { e2e_poll -i 0.2 86400 '' _done_or_ended "$who" "$1" "$pid"; }
    wait_done "$from" || return 1
    a=$(done_so_far "$who")
    callgrind_control -i on "$pid" >>"$out.control" 2>&1 || return 1
    b=$(done_so_far "$who")
    wait_done "$to" || return 1
    c=$(done_so_far "$who")
    callgrind_control -d "$pid" >>"$out.control" 2>&1 || return 1
    d=$(done_so_far "$who")
    printf '%s %s %s %s\n' "$a" "$b" "$c" "$d" >"$out.window"
}

# Sets REPLY to the process of valgrind that writes OUT.
_under_valgrind() {
    local p
    for p in $(pgrep -f -- "--callgrind-out-file=$1" || true); do
        [[ $(readlink "/proc/$p/exe" 2>/dev/null) == *valgrind* ]] && { REPLY=$p; return 0; }
    done
    return 1
}

# _done_or_ended WHO N PID: WHO has done N updates; ends the watch once PID has ended.
_done_or_ended() {
    (($(done_so_far "$1") >= $2)) && return 0
    kill -0 "$3" 2>/dev/null || exit 1
    return 1
}

# The instructions (user space, every thread) counted into OUT and its numbered dumps.
callgrind_total() {
    local f sum=0 n
    for f in "$1" "$1".*; do
        [[ -f $f ]] || continue
        n=$(awk '/^totals:/ { t = $2 } /^summary:/ && t == "" { t = $2 } END { print (t == "" ? 0 : t) }' "$f")
        sum=$((sum + n))
    done
    printf '%s' "$sum"
}
