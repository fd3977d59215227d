# shellcheck shell=bash
# One run of a contender on a fresh copy of a master cache: the real program
# driven as a person would, the bare loop, isql-fb, or a start-up of the
# program or of its peer. Each sets RUN_MS; the repairs also RUN_KB (peak
# RSS) and RUN_CPU, RUN_USER, RUN_SYS (seconds).

# /usr/bin/time's report on a contender's whole process: peak RSS and the CPU
# it used. The CPU time does not wait for the disk, so it shows a contender's
# own cost even when the shared disk makes the clock times noisy. TIMED, the
# command in front of a contender, is set once the scratch folder is known.
TIME_FORMAT='%M %U %S'
read_time() {
    read -r RUN_KB RUN_USER RUN_SYS < <(tail -n 1 "$SCRATCH/rss")
    RUN_CPU=$(awk -v u="$RUN_USER" -v s="$RUN_SYS" 'BEGIN { printf "%.2f", u + s }')
}

ms_of_day() { # [hh:mm:ss:zzz] -> milliseconds since midnight
    local t=${1#[} h m s z
    t=${t%]}
    IFS=: read -r h m s z <<<"$t"
    printf '%d' $((10#$h * 3600000 + 10#$m * 60000 + 10#$s * 1000 + 10#$z))
}
# Local time zone offset in seconds, for turning the epoch into the log's clock.
TZ_OFFSET=$(date +%z)
TZ_OFFSET=$(((${TZ_OFFSET:0:1}1) * (10#${TZ_OFFSET:1:2} * 3600 + 10#${TZ_OFFSET:3:2} * 60)))
epoch_to_ms_of_day() { # seconds.micro -> milliseconds since local midnight
    local s=${1%[.,]*} us=${1#*[.,]}
    printf '%d' $((((s + TZ_OFFSET) % 86400) * 1000 + 10#${us:0:3}))
}
# The milliseconds from one clock reading of the day to a later one, across midnight too.
ms_between() { printf '%d' $((($2 - $1 + 86400000) % 86400000)); }

# product LIST MASTER [PROGRAM]: the product folder with the program, its list and a fresh cache.
# With SORVIK_BENCH_LOG_DIR (a what-if, see README), a fresh folder there, say
# on a RAM disk, is mounted on its log folder (a link there the program would
# not follow), so that the run log's writes leave the cache's disk.
product() {
    remove_product
    mkdir -p "$PRODUCT/db"
    if [[ -n ${SORVIK_BENCH_LOG_DIR-} ]]; then
        rm -rf "$SORVIK_BENCH_LOG_DIR/log"
        mkdir -p "$SORVIK_BENCH_LOG_DIR/log" "$PRODUCT/log"
        mount --bind "$SORVIK_BENCH_LOG_DIR/log" "$PRODUCT/log"
    fi
    cp "${3:-$SORVIK}" "$PRODUCT/Sorvik"
    cp "$1" "$PRODUCT/Sorvik.lst"
    fresh_copy "$2" "$PRODUCT/db/Updatecache.fdb"
}

remove_product() {
    if mountpoint -q "$PRODUCT/log" 2>/dev/null; then umount "$PRODUCT/log"; fi
    rm -rf "$PRODUCT"
}

# start_sorvik_as CMD...: start_sorvik of the end-to-end tests with CMD in
# front of the program (/usr/bin/time, valgrind), and the moment of its exec
# in $SCRATCH/t0. Sets SORVIK_PID, which wait_ready watches. Not deferred for
# the end as the tests do: a run starts hundreds, and a reused PID must not
# be stopped at the end.
start_sorvik_as() {
    (cd "$PRODUCT" && printf '%s\n' "$EPOCHREALTIME" >"$SCRATCH/t0" && exec "$@" ./Sorvik) \
        >"$SCRATCH/sorvik.out" 2>&1 &
    SORVIK_PID=$!
}

# The program's own process under the command in front of it.
child_of() {
    e2e_poll -i 0.02 10 "process $1 started no program" _has_child "$1"
    printf '%s\n' "${REPLY%% *}"
}

_has_child() {
    REPLY=$(cat /proc/"$1"/task/*/children 2>/dev/null || true)
    [[ -n ${REPLY// /} ]]
}

# run_sorvik LIST MASTER IDS [PROGRAM]: the real program, as a person drives it: Alt+R,
# OK on the box, Esc. RUN_MS is the repair phase from its run log; the log
# and the count of removed updates are checked.
run_sorvik() {
    local list=$1 master=$2 ids=$3 pid window box log first last n
    product "$list" "$master" "${4-}"
    start_sorvik_as "${TIMED[@]}" "${WRAP[@]}"
    pid=$(child_of "$SORVIK_PID")
    window=$(e2e_wait_window "$pid" "$TITLE" $((120 * SLOW)))
    # Repair is enabled in the same turn of the event loop as this entry, so
    # the key, handled after it, finds it enabled.
    wait_ready $((30 * SLOW))
    e2e_press "$window" alt+r
    box=$(e2e_wait_window "$pid" Information $(((120 + ids / 10) * SLOW)) 1)
    e2e_press "$box" Return
    e2e_wait_no_window "$pid" Information $((10 * SLOW))
    e2e_press "$window" Escape
    e2e_wait_exit "$SORVIK_PID" $((300 * SLOW))
    [[ $E2E_EXIT_CODE == 0 ]] || { cat "$SCRATCH/sorvik.out" >&2; e2e_fail "Sorvik ended with $E2E_EXIT_CODE"; }
    log=$(log_file)
    first=$(grep -m1 -F '] Start the Transaction.' "$log" | cut -d' ' -f1)
    last=$(grep -F '] Successfully removed update [' "$log" | tail -n 1 | cut -d' ' -f1)
    n=$(grep -c -F -- '] - Successfully removed.' "$log")
    [[ $n == "$ids" ]] || e2e_fail "the run log names $n removed updates, expected $ids"
    [[ $(tail -n 1 "$log" | tr -d '\r') == *'] Done.' ]] || e2e_fail "the run log does not end with Done."
    RUN_MS=$(ms_between "$(ms_of_day "$first")" "$(ms_of_day "$last")")
    read_time
    cp "$log" "$SCRATCH/last-sorvik.log"
}

# run_loop LIST MASTER: the bare loop on its own copy, left as $SCRATCH/checked.fdb.
run_loop() {
    local db=$SCRATCH/loop.fdb out
    fresh_copy "$2" "$db"
    out=$(SORVIK_BENCH_PROGRESS=$SCRATCH/loop.progress "${TIMED[@]}" "${WRAP[@]}" "$LOOP" "$db" "$1") ||
        die "the bare loop failed"
    RUN_MS=${out#repair_ms=}
    read_time
    mv "$db" "$SCRATCH/checked.fdb"
}

# isql_script LIST OUT: the same statements for isql-fb, a COMMIT after
# each, with the clock read into $SCRATCH/isql.stamps just before the first
# and after the last.
isql_script() {
    local stamps=$SCRATCH/isql.stamps
    {
        printf 'SHELL date +%%s.%%N > %s;\n' "$stamps"
        tr -d '\r' <"$1" | while IFS= read -r id; do
            id=${id//\'/\'\'}
            for t in "${TABLES[@]}"; do
                printf "DELETE  FROM %s  WHERE UPDATE_ID = '%s';\nCOMMIT;\n" "$t" "$id"
            done
        done
        printf 'SHELL date +%%s.%%N >> %s;\n' "$stamps"
    } >"$2"
}

# run_isql SCRIPT MASTER: isql-fb on its own copy, left as $SCRATCH/checked.fdb.
run_isql() {
    local db=$SCRATCH/isql.fdb stamps=$SCRATCH/isql.stamps a b
    fresh_copy "$2" "$db"
    rm -f "$stamps"
    "${TIMED[@]}" isql-fb -q -b -u "$DB_USER" -p x -i "$1" "$db" \
        >"$SCRATCH/isql.out" 2>&1 || { tail "$SCRATCH/isql.out" >&2; die "isql-fb failed"; }
    { read -r a && read -r b; } <"$stamps" || die "isql-fb did not read the clock"
    RUN_MS=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", (b - a) * 1000 }')
    read_time
    mv "$db" "$SCRATCH/checked.fdb"
}

# repair_by WHO LIST MASTER IDS LEFT: one repair by sorvik, candidate, loop
# or isql (whose LIST is its script) of IDS updates on a fresh copy of MASTER,
# which must then hold the rows of exactly LEFT updates. The copy is removed
# afterwards.
repair_by() {
    local who=$1 list=$2 master=$3 ids=$4 db=$SCRATCH/checked.fdb
    case $who in
    sorvik) run_sorvik "$list" "$master" "$ids"; db=$PRODUCT/db/Updatecache.fdb ;;
    candidate) run_sorvik "$list" "$master" "$ids" "$CANDIDATE"; db=$PRODUCT/db/Updatecache.fdb ;;
    loop) run_loop "$list" "$master" ;;
    isql) run_isql "$list" "$master" ;;
    esac
    check_left "$db" "$5"
    remove_product
    rm -f "$SCRATCH/checked.fdb"
}

# run_startup WHO: one start-up of Sorvik (to "Runing the application.") or of
# the peer (to its first message-loop turn), on a small cache.
run_startup() {
    local who=$1 window line ready out
    product "$SCRATCH/one.lst" "$WORK/fixtures/s20.fdb"
    if [[ $who == sorvik ]]; then
        start_sorvik_as "${WRAP[@]}"
        # Looking for the window early would share the cores with the start being timed.
        sleep $((SLOW > 1 ? 5 : 1)).5
        wait_ready $((30 * SLOW))
        window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" $((30 * SLOW)))
        e2e_press "$window" Escape
        e2e_expect_exit "$SORVIK_PID" 0 $((30 * SLOW))
        line=$(grep -m1 -F '] Runing the application.' "$(log_file)") || e2e_fail "Sorvik did not say it runs"
        ready=$(ms_of_day "${line%% *}")
    else
        out=$(cd "$PRODUCT" && printf '%s\n' "$EPOCHREALTIME" >"$SCRATCH/t0" &&
            exec "${WRAP[@]}" "$PEER" "$PRODUCT/db/Updatecache.fdb") || die "the start-up peer failed"
        ready=${out#ready_ms=}
    fi
    RUN_MS=$(ms_between "$(epoch_to_ms_of_day "$(<"$SCRATCH/t0")")" "$ready")
}
