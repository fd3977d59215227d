# shellcheck shell=bash
# 3. Start-up in pairs: from the exec of the program to its "Runing the
# application.", against the plain Qt peer to its first message-loop turn.

# The start-up timer's wait, which the tool has by design and no peer has.
STARTUP_TIMER_MS=50

measure_startup() {
    local r who
    local -A ms
    fixture s20 20 20 1
    sub_list "$WORK/fixtures/s20.lst" 1 "$SCRATCH/one.lst"
    run_startup sorvik # warms the caches; not counted
    run_startup peer
    record startup-timer small sorvik "$STARTUP_TIMER_MS" ms
    for ((r = 0; r < STARTUP_RUNS; r++)); do
        pair_begin
        for who in sorvik peer; do
            say "start-up pair $((r + 1))/$STARTUP_RUNS: $who"
            run_startup "$who"
            record startup small "$who" "$RUN_MS" ms
            ms[$who]=$RUN_MS
        done
        record pair startup sorvik "$(ratio $((ms[sorvik] - STARTUP_TIMER_MS)) "${ms[peer]}")" x
        pair_end "start-up pair $((r + 1)): Sorvik ${ms[sorvik]} ms (timer included), peer ${ms[peer]} ms" startup $((r + 1))
    done
    remove_product
}
