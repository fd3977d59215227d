# shellcheck shell=bash
# 1. The repair phase, wall clock and CPU, in interleaved pairs: Sorvik, then
# the bare loop (and the candidate, isql-fb), each on a fresh copy of the
# same master, so that a pair shares its load.

measure_repair() {
    local fixture_line name listed kept index remove master list script l case_name who r ms cpu
    local -A pair_ms pair_cpu cpu1
    for fixture_line in "${REPAIR_FIXTURES[@]}"; do
        read -r name listed kept index remove <<<"$fixture_line"
        [[ -z $CASES || ,$CASES, == *,$name,* ]] || continue
        fixture "$name" "$listed" "$kept" "$index"
        master=$WORK/fixtures/$name.fdb
        list=$SCRATCH/$name.lst
        script=$SCRATCH/$name.sql
        sub_list "$WORK/fixtures/$name.lst" "$remove" "$list"
        sub_list "$WORK/fixtures/$name.lst" 1 "$SCRATCH/$name.1.lst"
        [[ -z $ISQL ]] || isql_script "$list" "$script"
        case_name="$listed listed ($remove removed), $kept other, $([[ $index == 1 ]] && echo index || echo 'no index')"
        # The start-up's own CPU, taken off the CPU per update: the median of
        # CPU1_RUNS one-ID runs of each, which also warm the caches for the
        # pairs. One run was too few: /usr/bin/time counts in 10 ms steps, and
        # Sorvik's start-up took 0.09 to 0.16 s in single runs, which moved
        # the CPU ratio by 4 points.
        for ((r = 0; r < CPU1_RUNS; r++)); do
            for who in sorvik loop ${CANDIDATE:+candidate}; do
                say "repair $name: $who on one ID (start-up CPU, $((r + 1))/$CPU1_RUNS)"
                repair_by "$who" "$SCRATCH/$name.1.lst" "$master" 1 $((listed + kept - 1))
                record repair-cpu1 "$case_name" "$who" "$RUN_CPU" s
            done
        done
        for who in sorvik loop ${CANDIDATE:+candidate}; do
            cpu1[$who]=$(median repair-cpu1 "$case_name" "$who")
        done
        for ((r = 0; r < RUNS; r++)); do
            pair_begin
            for who in sorvik loop ${CANDIDATE:+candidate} ${ISQL:+isql}; do
                say "repair $name pair $((r + 1))/$RUNS: $who"
                if [[ $who == isql ]]; then l=$script; else l=$list; fi
                repair_by "$who" "$l" "$master" "$remove" $((listed + kept - remove))
                record repair "$case_name" "$who" "$RUN_MS" ms
                record repair-cpu "$case_name" "$who" "$RUN_CPU" s
                record repair-user "$case_name" "$who" "$RUN_USER" s
                record repair-sys "$case_name" "$who" "$RUN_SYS" s
                pair_ms[$who]=$RUN_MS pair_cpu[$who]=$RUN_CPU
                [[ $who == sorvik ]] && record repair-rss "$case_name" sorvik "$RUN_KB" KB
            done
            # The pair's own ratios: both ran one after the other under much the same load.
            for who in sorvik ${CANDIDATE:+candidate}; do
                record pair "$case_name" "$who" "$(ratio "${pair_ms[$who]}" "${pair_ms[loop]}")" x
                record pair-cpu "$case_name" "$who" "$(ratio "$(per_update "${pair_cpu[$who]}" "${cpu1[$who]}" "$remove")" \
                    "$(per_update "${pair_cpu[loop]}" "${cpu1[loop]}" "$remove")")" x
            done
            pair_end "repair $name pair $((r + 1)): Sorvik ${pair_ms[sorvik]} ms, loop ${pair_ms[loop]} ms ($(ratio \
                "${pair_ms[sorvik]}" "${pair_ms[loop]}")); CPU ${pair_cpu[sorvik]} s, ${pair_cpu[loop]} s" "$case_name" $((r + 1))
        done
        # A fixture with the index, every listed update removed: a point of the scaling.
        if [[ $index == 1 && $remove == "$listed" ]]; then
            for who in sorvik loop; do
                ms=$(median repair "$case_name" "$who") cpu=$(median repair-cpu "$case_name" "$who")
                record_scaling "$listed" "$who" "$ms" "$cpu" "${cpu1[$who]}"
            done
        fi
    done
}
