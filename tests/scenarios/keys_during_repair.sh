# shellcheck shell=bash
# Return, Esc and Space pressed while a long repair keeps the window busy,
# and Return pressed in the last instant of the run, right as its last entry
# is logged and before its box is there, never answer the box with the run's
# outcome: the box is still there three seconds after it opened, the log
# waits for the person's OK, and then the window takes Esc as ever. Both
# outcomes: the repaired box, and the failure box of a trigger that refuses
# the last update's delete.
# drivers: linux wine wine32

provide_client
make_long_cache "${KEYS_DURING_REPAIR_COUNT:-400}" 10
LAST=K$LONG_COUNT

# keys_case WHEN TITLE TRIGGER OVER LAST-ROWS [ENTRY]: the box titled TITLE
# ends the run, which has logged OVER when it opens; the keys come "during"
# the run or in its "last" instant. With TRIGGER "pinned" the last update's
# delete is refused. LAST-ROWS: UPDATE_DEPENDENCY's rows of the last update
# afterwards; ENTRY: what the log ends with only once OK is pressed.
keys_case() {
    local when=$1 title=$2 trigger=$3 over=$4 last_rows=$5 entry=${6:-} window box what
    what="$2, keys $1 the run"
    fresh_long_run
    [[ $trigger != pinned ]] || refuse_delete UPDATE_DEPENDENCY "$LAST"

    start_sorvik
    window=$(ready_window)
    e2e_press "$window" alt+r
    if [[ $when == during ]]; then
        wait_updates_done 1 30
        # To the window that has the focus, busy with the run, as a person types.
        xdotool key Return Escape space
        _updates_done "$LONG_COUNT" && e2e_fail "$what: the run was over before the keys were pressed"
        [[ -z $(windows_now "$title") ]] || e2e_fail "$what: the box came before the keys were pressed"
        e2e_poll 120 "$what: the run did not end" grep -qsF "$over" "$PRODUCT"/log/*
    else
        # The moment the run's last entry is there, while its box is still
        # being made: the log is read as often as the shell can.
        e2e_poll -i 0 120 "$what: the run did not end" grep -qsF "$over" "$PRODUCT"/log/*
        xdotool key Return
    fi
    # shellcheck disable=SC2016 # expanded by e2e_poll when it gives up
    e2e_poll -i 0.1 -w '_e2e_window_names $SORVIK_PID; echo " and the log ends with: $(last_entry)"' 10 \
        "$what: no box after the run; the program shows" _e2e_window_shown "$SORVIK_PID" "$title"
    box=${REPLY%% *}
    # Three seconds as the person counts them, not scaled.
    E2E_TIME_SCALE=1 e2e_poll -i 0.1 3 '' _box_gone "$box" "$title" &&
        e2e_fail "$what: the box closed by itself; the log ends with '$(last_entry)'"
    if [[ -n $entry ]]; then
        [[ $(last_entry) != "$entry" ]] || e2e_fail "$what: '$entry' was logged before OK was pressed"
    fi
    press_ok "$box" "$title"
    [[ -z $entry ]] || e2e_poll 10 "$what: the log does not end with '$entry' after OK" _last_entry_is "$entry"
    # No key of the run is left for the window either.
    _e2e_ended "$SORVIK_PID" && e2e_fail "$what: the program ended before Esc was pressed"
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 30
    expect_rows UPDATE_DEPENDENCY "$LAST" "$last_rows"
    expect_rows UPDATE_CACHE KEEP 1
}

# The last entry so far, from the run log unfinished or not.
last_entry() {
    local files=("$PRODUCT"/log/*)
    e2e_last_entries "${files[0]}" 1
}

_last_entry_is() {
    [[ $(last_entry) == "$1" ]]
}

for when in during last; do
    keys_case "$when" Information none "Update no. [$LONG_COUNT] with ID" 0 "Done."
    keys_case "$when" Error pinned "ERROR (EIBInterBaseError)" 1
done
echo ok
