#!/bin/bash
# Proves lib.sh against a small real X program before any test of Sorvik relies on it.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
. "$(dirname "$0")/lib.sh"

# The one wait: true once its command is; at the deadline it fails the test
# with its message, or answers 1 without one; and the deadline is scaled.
n=0
count_to_three() { ((++n >= 3)); }
e2e_poll 5 "never counted to three" count_to_three
e2e_poll 1 '' false && e2e_fail "e2e_poll took a command that never succeeded for one that did"
out=$( (e2e_poll -w 'echo " (why)"' 1 "never true" false) 2>&1) && e2e_fail "e2e_poll did not fail at its deadline"
[[ $out == *"never true (why)"* ]] || e2e_fail "e2e_poll failed without its message: $out"
started=${EPOCHREALTIME/[.,]/}
E2E_TIME_SCALE=3 e2e_poll 1 '' false || true
(( ${EPOCHREALTIME/[.,]/} - started >= 3000000 )) || e2e_fail "e2e_poll did not scale its deadline"
# The scaled figure, for what cannot wait through e2e_poll.
for case in "1 0.2 0.200" "4 0.2 0.800" "4 5 20.000" "3 1.05 3.150"; do
    read -r scale given want <<<"$case"
    got=$(E2E_TIME_SCALE=$scale e2e_scaled "$given")
    [[ $got == "$want" ]] || e2e_fail "e2e_scaled $given at scale $scale gave $got, not $want"
done

# A process that died by a signal once it had recorded the status it ended
# with ended with that status; one that died without a record, by the signal.
export E2E_EXIT_RECORDS=$E2E_TMP/exits
mkdir -p "$E2E_EXIT_RECORDS"
for case in "KILL 3 137" "SEGV 0 139"; do
    read -r signal status died <<<"$case"
    bash -c "echo $status >\"\$E2E_EXIT_RECORDS/\$\$\"; kill -$signal \$\$" &
    e2e_expect_exit $! "$status" 5
    bash -c "kill -$signal \$\$" &
    e2e_expect_exit $! "$died" 5
done
unset E2E_EXIT_RECORDS

# A test that would outlast its limit says, before it, what it waits for:
# the processes under it, the line it is on and its program's output; then
# it stops, and its own clean-up runs, and no waiting child keeps it.
started=${EPOCHREALTIME/[.,]/}
bash -c '. "$1"; e2e_watchdog 2; e2e_trace; echo "the program said this" >"$E2E_TMP/out"
         e2e_show_on_failure "$E2E_TMP/out"; e2e_defer echo "cleaned up"; sleep 30 # waits here' \
    - "$(dirname "$0")/lib.sh" >"$E2E_TMP/watched" 2>&1 &
e2e_expect_exit $! 143 10
(( ${EPOCHREALTIME/[.,]/} - started < 5000000 )) || e2e_fail "the watchdog did not stop the test in time"
for want in "still running after 1 s" "where their threads wait:" ":2: sleep 30" "the program said this" "cleaned up"; do
    e2e_assert_file_contains "$E2E_TMP/watched" "$want"
done

e2e_start_display
[[ $(stat -c %a "$XDG_RUNTIME_DIR") == 700 ]] || e2e_fail "XDG_RUNTIME_DIR is not private"

# Brackets in the title would be read as a pattern if the library did not escape them;
# the typed line shows that keys reach the focused window.
: "${PROBE:?the small X program, set by CTest}"
title='Probe (e2e)'
"$PROBE" "$title" >"$E2E_TMP/typed" &
probe=$!
e2e_defer e2e_stop "$probe"

window=$(e2e_wait_window "$probe" "$title")
if (e2e_wait_window "$probe" 'probe (e2e)' 1) 2>/dev/null; then
    e2e_fail "a title differing only in case was taken for the window"
fi

e2e_screenshot "$window" "$E2E_TMP/probe.png"
[[ $(identify -format %w "$E2E_TMP/probe.png") -gt 0 ]] || e2e_fail "the picture is empty"

e2e_press "$window" h e l l o Return
e2e_wait_no_window "$probe" "$title" 5
e2e_expect_exit "$probe" 0 5
e2e_assert_file_contains "$E2E_TMP/typed" hello

# A child that is over before anyone looks must still give its own exit code.
sh -c 'exit 3' &
e2e_expect_exit $! 3

# Failures must come quickly and name the cause rather than hang.
sleep 30 &
stuck=$!
e2e_defer e2e_stop "$stuck"
if (e2e_wait_window "$stuck" "$title" 1) 2>"$E2E_TMP/err"; then
    e2e_fail "found a window for a process that has none"
fi
e2e_assert_file_contains "$E2E_TMP/err" "no window '$title' from process $stuck"
if (e2e_wait_exit "$stuck" 1) 2>"$E2E_TMP/err"; then
    e2e_fail "a process that never ends was reported as ended"
fi
e2e_assert_file_contains "$E2E_TMP/err" "still running"
e2e_wait_exit "$stuck" 5

# A number that no longer names a child of the test (reaped, and perhaps
# taken by another program since) is never stopped.
setsid -f sleep 3517 </dev/null >/dev/null 2>&1
stranger=$(pgrep -n -x -f 'sleep 3517') || e2e_fail "no process to stand for a stranger"
e2e_stop "$stranger"
! _e2e_ended "$stranger" || e2e_fail "e2e_stop stopped a process that is not the test's"
kill "$stranger"

echo "e2e selftest: ok"
