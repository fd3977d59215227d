# shellcheck shell=bash
# 5. Scaling and 4. memory: one more, larger fixture of $BIG listed updates.
# Memory is the peak RSS of the whole run with the long list, with a short
# one and with one ID on the same cache.

measure_scaling_and_memory() {
    local master big_list mid who
    local -A ms cpu cpu1
    indexed_fixture "$BIG"
    master=$FIX_DB
    big_list=$FIX_LIST
    sub_list "$big_list" 1 "$SCRATCH/one.lst"
    # One-ID runs of both on the same cache: the start-up's CPU and the memory
    # that does not grow with the list.
    for who in sorvik loop; do
        say "scaling/memory: $who on 1 listed update of the $BIG-update cache"
        repair_by "$who" "$SCRATCH/one.lst" "$master" 1 $((2 * BIG - 1))
        record memory 1 "$who" "$RUN_KB" KB
        cpu1[$who]=$RUN_CPU
    done
    if wants memory; then
        # A short list on the same cache: by then the engine's page cache has
        # filled, while the list itself is still small. What the long list
        # adds beyond this is the list's own.
        mid=$((BIG * 3 / 100))
        sub_list "$big_list" "$mid" "$SCRATCH/mid.lst"
        for who in sorvik loop; do
            say "memory: $who on $mid listed updates of the $BIG-update cache"
            repair_by "$who" "$SCRATCH/mid.lst" "$master" "$mid" $((2 * BIG - mid))
            record memory "$mid" "$who" "$RUN_KB" KB
        done
    fi
    pair_begin
    for who in sorvik loop; do
        say "scaling/memory: $who on $BIG listed updates"
        repair_by "$who" "$big_list" "$master" "$BIG" "$BIG"
        record memory "$BIG" "$who" "$RUN_KB" KB
        ms[$who]=$RUN_MS cpu[$who]=$RUN_CPU
    done
    # A memory-only run may go on a RAM disk (see README); its times are no scaling figures.
    wants scaling || return 0
    pair_end "scaling $BIG: Sorvik ${ms[sorvik]} ms, loop ${ms[loop]} ms; CPU ${cpu[sorvik]} s, ${cpu[loop]} s" \
        "scaling $BIG" 1
    for who in sorvik loop; do
        record_scaling "$BIG" "$who" "${ms[$who]}" "${cpu[$who]}" "${cpu1[$who]}"
    done
}
