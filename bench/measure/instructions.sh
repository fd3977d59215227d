# shellcheck shell=bash
# 0. Instructions, what noise cannot move. Every contender's whole process
# under callgrind, at each list size and with a one-ID list of the same
# cache: the difference is what the updates cost, without the start-up.

# The dump Sorvik's count of its start-up ends with.
AT_STARTUP_TIMER='--dump-after=TfrmSorvikMain::StartupTimerTimer*'

measure_instructions() {
    local n who k list out total_1 total_n
    fixture s20 20 20 1
    sub_list "$WORK/fixtures/s20.lst" 1 "$SCRATCH/one.lst"
    for n in "${INSTR_SIZES[@]}"; do
        indexed_fixture "$n"
        sub_list "$FIX_LIST" "$n" "$SCRATCH/instr.lst"
        sub_list "$FIX_LIST" 1 "$SCRATCH/instr1.lst"
        for who in $INSTR_WHO; do
            for k in 1 "$n"; do
                list=$SCRATCH/instr.lst
                ((k == 1)) && list=$SCRATCH/instr1.lst
                out=$SCRATCH/cg.$who.$k
                rm -f "$out" "$out".*
                say "instructions: $who on $k of $n listed updates (callgrind)"
                if [[ $who == sorvik ]]; then callgrind_wrap "$out" "$AT_STARTUP_TIMER"; else callgrind_wrap "$out"; fi
                repair_by "$who" "$list" "$FIX_DB" "$k" $((2 * n - k))
                callgrind_unwrap
                total_n=$(callgrind_total "$out")
                ((k == 1)) && total_1=$total_n
                record instr-total "$n/$k" "$who" "$total_n" Ir
            done
            record instr "$n" "$who" "$(per_update "$total_n" "$total_1" "$n")" Ir
        done
    done
    measure_windows
    # The start-up's own count: Sorvik up to the end of the timer that logs
    # "Runing the application." (the first dump), the peer whole.
    for who in sorvik peer; do
        out=$SCRATCH/cg.startup.$who
        rm -f "$out" "$out".*
        say "instructions: start-up of $who (callgrind)"
        if [[ $who == sorvik ]]; then
            callgrind_wrap "$out" "$AT_STARTUP_TIMER"
            run_startup sorvik
            out=$(ls "$out".* 2>/dev/null | head -n 1 || true)
            [[ -n $out ]] || die "callgrind wrote no dump at the start-up timer"
        else
            callgrind_wrap "$out"
            run_startup peer
        fi
        callgrind_unwrap
        record startup-instr small "$who" "$(callgrind_total "$out")" Ir
    done
}

# Sizes too large to count whole (100,000 updates would take hours under
# callgrind): the run goes with the instrumentation off until 90 % of the
# list is done, then only the updates from there to 99 % are counted:
# callgrind_control switches the instrumentation on and later dumps.
# Instructions per update = the dump's count / the updates it covers. The
# updates done are read just before and just after each command; the
# figure takes the middle of the two readings, and the range they leave is
# printed beside it.
measure_windows() {
    local n who out watcher a b c d ir
    for n in "${WINDOW_SIZES[@]}"; do
        command -v callgrind_control >/dev/null || { say "callgrind_control is missing: no windowed counts"; break; }
        indexed_fixture "$n"
        for who in $INSTR_WHO; do
            out=$SCRATCH/cgw.$who.$n
            rm -f "$out" "$out".* "$SCRATCH/loop.progress"
            say "instructions: $who on updates $((n * 9 / 10))-$((n * 99 / 100)) of $n listed updates (callgrind, windowed)"
            window_watch "$who" "$n" "$out" &
            watcher=$!
            callgrind_wrap "$out" --instr-atstart=no
            repair_by "$who" "$FIX_LIST" "$FIX_DB" "$n" "$n"
            callgrind_unwrap
            wait "$watcher" || die "the window of $who's run was not counted"
            read -r a b c d <"$out.window"
            ir=$(callgrind_total "$out.1")
            record instr "$n" "$who" "$(awk -v i="$ir" -v u=$(((c + d) / 2 - (a + b) / 2)) 'BEGIN { printf "%.4f", i / u }')" Ir
            record instr-window "$n" "$who" "$(awk -v i="$ir" -v a="$a" -v b="$b" -v c="$c" -v d="$d" \
                'BEGIN { printf "from update %d-%d to %d-%d, %.0f Ir: %.0f-%.0f per update", a, b, c, d, i, i / (d - a), i / (c - b) }')" -
        done
    done
}
