# shellcheck shell=bash
# What a run needs before it measures: the programs, built into $BUILD; the
# tools it calls; and the end-to-end tests' helpers with their private X server.

say() { printf '[%(%H:%M:%S)T] %s\n' -1 "$*" >&2; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }
wants() { [[ ,$ONLY, == *,$1,* ]]; }

build() {
    say "building into $BUILD"
    mkdir -p "$BUILD" "$WORK"
    local log=$WORK/build.log tool
    {
        [[ -f $BUILD/CMakeCache.txt ]] || cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        # The test helpers only because the end-to-end product folder asks for them.
        cmake --build "$BUILD" -j2 --target Sorvik sorvik_bench_fixture sorvik_bench_loop sorvik_bench_startup \
            sorvik_bench_copy sorvik_make_cache sorvik_holder
    } >"$log" 2>&1 || { tail -n 30 "$log" >&2; die "build failed (see $log)"; }
    SORVIK=${PROGRAM:-$BUILD/Sorvik}
    MAKE_CACHE=$BUILD/tests/sorvik_make_cache
    HOLDER=$BUILD/tests/sorvik_holder
    FIXTURE=$BUILD/bench/sorvik_bench_fixture
    LOOP=$BUILD/bench/sorvik_bench_loop
    PEER=$BUILD/bench/sorvik_bench_startup
    COPY=$BUILD/bench/sorvik_bench_copy
    for tool in isql-fb /usr/bin/time Xvfb openbox xdotool python3; do
        command -v "$tool" >/dev/null || die "$tool is missing (see README: scripts/install-deps.sh, package time)"
    done
    if wants instr && ! command -v valgrind >/dev/null; then
        say "valgrind is missing: no instruction counts (package valgrind)"
        ONLY=${ONLY//instr/}
    fi
}

# The end-to-end helpers: a private X server, windows, keys, deadlines, and the
# product folder ($PRODUCT) with the program in it.
start_measuring() {
    export TMPDIR=$WORK
    # shellcheck source=../../tests/e2e/lib.sh
    . "$ROOT/tests/e2e/lib.sh"
    # shellcheck source=../../tests/drivers/linux.sh
    . "$ROOT/tests/drivers/linux.sh"
    SCRATCH=$E2E_TMP
    # isql-fb's SHELL command gets this folder's name unquoted.
    [[ $SCRATCH =~ ^[A-Za-z0-9_./-]+$ ]] || die "the work folder's path must be plain letters, digits and _./-"
    TIMED=(/usr/bin/time -f "$TIME_FORMAT" -o "$SCRATCH/rss")
    RESULTS=$SCRATCH/results.tsv
    PAIRS_LOG=$SCRATCH/pairs.txt
    : >"$RESULTS"
    : >"$PAIRS_LOG"
    e2e_start_display
}
