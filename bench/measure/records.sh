# shellcheck shell=bash
# The figures of a run, one a line in $RESULTS (SECTION CASE CONTENDER VALUE
# UNIT, tab-separated), and each timed pair's line in $PAIRS_LOG; bench/report.py
# makes the tables of them.

record() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$RESULTS"; }

# median SECTION CASE CONTENDER: of the figures recorded so far, as the report takes it.
median() { python3 "$ROOT/bench/results.py" median "$SCRATCH" "$@"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.3f", a / b }'; }
per_update() { # TOTAL_N TOTAL_1 N: (N's total - the 1-ID run's total) / (N - 1)
    awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { if (a == "-" || b == "-" || n < 2) print "-"; else printf "%.4f", (a - b) / (n - 1) }'
}

# The machine's disk pressure: "some" is the share of time in which at least
# one task waited for the disk. io_total prints the counter (microseconds).
io_avg10() { sed -n 's/^some avg10=\([0-9.]*\).*/\1/p' /proc/pressure/io 2>/dev/null || echo -; }
io_total() { sed -n 's/^some .*total=\([0-9]*\).*/\1/p' /proc/pressure/io 2>/dev/null || echo 0; }
# pair_begin / pair_end LABEL CASE NUMBER: the share of the pair's time that
# the machine waited for the disk, printed and kept beside the pair's figures.
pair_begin() { PAIR_T0=$EPOCHREALTIME PAIR_IO0=$(io_total) PAIR_AVG=$(io_avg10); }
pair_end() {
    local label=$1 stall io
    stall=$(awk -v a="$PAIR_T0" -v b="$EPOCHREALTIME" -v i0="$PAIR_IO0" -v i1="$(io_total)" \
        'BEGIN { d = (b - a) * 1e6; if (d <= 0) print "-"; else printf "%.0f", 100 * (i1 - i0) / d }')
    io="io some avg10 ${PAIR_AVG}% at start, ${stall}% of the pair's time"
    printf '%s; %s\n' "$label" "$io" | tee -a "$PAIRS_LOG" >&2
    record pair-io "$2" "$3" "$io" -
}

# What the report says of the run as a whole, and the figures into the work folder.
finish_measuring() {
    record run date - "$(date '+%Y-%m-%d %H:%M %Z')" -
    record run machine - "$(nproc) cores, $(free -h | awk '/^Mem:/ { print $2 }') memory, $(lscpu |
        sed -n 's/^Model name: *//p' | head -n 1); $([[ -n $SMOKE ]] && echo 'smoke sizes' || echo 'full sizes')" -
    record run program sorvik "$SORVIK" -
    [[ -z $CANDIDATE ]] || record run program candidate "$CANDIDATE" -
    cp "$RESULTS" "$WORK/results.tsv"
    cp "$PAIRS_LOG" "$WORK/pairs.txt"
}

# record_scaling N WHO MS CPU CPU1: the time and CPU per update of a repair of
# N updates; CPU1 is the CPU of a one-ID run of the same contender on the same cache.
record_scaling() {
    record scaling "$1" "$2" "$(awk -v t="$3" -v n="$1" 'BEGIN { printf "%.4f", t / n }')" ms
    record scaling-cpu "$1" "$2" "$(per_update "$4" "$5" "$1" | awk '{ printf "%.4f", $1 * 1000 }')" ms
}
