# shellcheck shell=bash
# 2. The backup copy: the tool's own copy function against cp + sync of the
# copy (and of its folder) and plain cp, in rounds, with the peak RSS of each.

# copy_source MIB: a real cache's pages, repeated to the size: nothing sparse,
# nothing that a file system could share. Sets SRC.
copy_source() {
    SRC=$WORK/fixtures/copy-$1.fdb
    if [[ ! -f $SRC || $(stat -c %s "$SRC") != $(($1 << 20)) ]]; then
        say "building a $1 MiB cache file"
        fixture s20 20 20 1
        rm -f "$SRC"
        while (($(stat -c %s "$SRC" 2>/dev/null || echo 0) < ($1 << 20))); do
            cat "$WORK/fixtures/s20.fdb" >>"$SRC"
        done
        truncate -s $(($1 << 20)) "$SRC"
        sync "$SRC"
    fi
}

run_copy() { # WHO SRC -> RUN_MS, RUN_KB
    local who=$1 src=$2 dst=$SCRATCH/copy.target a b out rss=(/usr/bin/time -f 'kb=%M' -o "$SCRATCH/rss")
    rm -f "$dst"
    sync
    case $who in
    sorvik)
        out=$("${rss[@]}" "$COPY" "$src" "$dst") || die "the copy failed"
        RUN_MS=${out#copy_ms=} ;;
    cp | cp+sync | cp+sync+dir)
        a=$EPOCHREALTIME
        case $who in
        cp) "${rss[@]}" cp "$src" "$dst" ;;
        cp+sync) "${rss[@]}" sh -c 'cp "$1" "$2" && sync "$2"' sh "$src" "$dst" ;;
        # What makes the copy's name durable too, as the tool's rename and folder flush do.
        cp+sync+dir) "${rss[@]}" sh -c 'cp "$1" "$2" && sync "$2" && sync "${2%/*}"' sh "$src" "$dst" ;;
        esac
        b=$EPOCHREALTIME
        RUN_MS=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", (b - a) * 1000 }') ;;
    esac
    cmp -s "$src" "$dst" || die "$who made a copy that differs"
    RUN_KB=$(tail -n 1 "$SCRATCH/rss")
    RUN_KB=${RUN_KB#kb=}
    rm -f "$dst"
}

measure_copy() {
    local small r who
    local -A ms
    copy_source "$COPY_SMALL_MIB"
    small=$SRC
    copy_source "$COPY_MIB"
    cat "$SRC" "$small" >/dev/null # all read them from the page cache
    run_copy sorvik "$small"
    record copy-rss "$COPY_SMALL_MIB MiB" sorvik "$RUN_KB" KB
    for ((r = 0; r < RUNS; r++)); do
        pair_begin
        for who in sorvik cp+sync cp cp+sync+dir; do
            say "copy pair $((r + 1))/$RUNS: $who"
            run_copy "$who" "$SRC"
            record copy "$COPY_MIB MiB" "$who" "$RUN_MS" ms
            record copy-rss "$COPY_MIB MiB" "$who" "$RUN_KB" KB
            ms[$who]=$RUN_MS
        done
        record pair copy sorvik "$(ratio "${ms[sorvik]}" "${ms[cp+sync]}")" x
        record pair copy-dir sorvik "$(ratio "${ms[sorvik]}" "${ms[cp+sync+dir]}")" x
        pair_end "copy pair $((r + 1)): Sorvik ${ms[sorvik]} ms, cp+sync ${ms[cp+sync]} ms, cp ${ms[cp]} ms, cp+sync+dir ${ms[cp+sync+dir]} ms" \
            copy $((r + 1))
    done
}
