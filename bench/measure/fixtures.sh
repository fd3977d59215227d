# shellcheck shell=bash
# The update caches the contenders work on: master copies kept in
# $WORK/fixtures between runs, each with the list of its listed updates, and
# the fresh copies made of them for every run.

FILES_PER_UPDATE=20
# The tables the tool clears, from the list the program itself is built with.
mapfile -t TABLES < <(sed -n 's/^"\(.*\)",$/\1/p' "$ROOT/database/UpdateCacheTables.inc")

# fixture NAME LISTED KEPT INDEX: the master copy $WORK/fixtures/NAME.fdb and its
# list NAME.lst, rebuilt only when the generator or the parameters changed.
fixture() {
    local name=$1 listed=$2 kept=$3 index=$4 dir=$WORK/fixtures stamp want
    mkdir -p "$dir"
    # The generator's sources, not its binary: that links the product too, and
    # a change to the product must not rebuild a 4-million-row fixture.
    want="$(cat "$ROOT/bench/fixture.cpp" "$ROOT"/tests/support/UpdateCacheFixture.* \
        "$ROOT/database/UpdateCacheTables.inc" | sha256sum | cut -c1-16)"
    want+=" $listed $kept $index $FILES_PER_UPDATE"
    stamp=$dir/$name.stamp
    if [[ -f $stamp && $(<"$stamp") == "$want" && -f $dir/$name.fdb && -f $dir/$name.lst ]]; then
        return 0
    fi
    rm -f "$dir/$name.fdb" "$dir/$name.lst" "$stamp"
    say "building fixture $name: $listed listed + $kept other updates, index $index"
    local args=("$dir/$name.fdb" "$dir/$name.lst" --listed "$listed" --kept "$kept" --files "$FILES_PER_UPDATE")
    ((index)) || args+=(--no-index)
    "$FIXTURE" "${args[@]}" >"$WORK/fixture.log" 2>&1 || die "could not build fixture $name"
    printf '%s\n' "$want" >"$stamp"
}

# The fixture with the index that has N listed updates (and N others).
indexed_fixture() { # N -> sets FIX_DB, FIX_LIST
    local n=$1 name
    case $n in 20) name=s20 ;; 1000) name=u1k ;; 10000) name=u10k ;; *) name=u$n ;; esac
    fixture "$name" "$n" "$n" 1
    FIX_DB=$WORK/fixtures/$name.fdb
    FIX_LIST=$WORK/fixtures/$name.lst
}

# fresh_copy SOURCE TARGET: an identical copy, on disk before anyone times it,
# so that no contender pays for writing back another's copy.
fresh_copy() {
    cp "$1" "$2"
    sync "$2"
}

# sub_list LIST COUNT OUT: the first COUNT IDs of LIST.
sub_list() {
    head -n "$2" "$1" >"$3"
    [[ $(wc -l <"$3") -eq $2 ]] || die "$1 has fewer than $2 IDs"
}

# check_left DB N: the rows left in every table are exactly those of N updates.
check_left() {
    local db=$1 got want t
    for t in "${TABLES[@]}"; do
        [[ $t == FILES_TO_COPY ]] && want+=" $(($2 * FILES_PER_UPDATE))" || want+=" $2"
    done
    want=${want# }
    got=$(printf 'SET HEADING OFF;\nSELECT COUNT(*) FROM %s;\n' "${TABLES[@]}" |
        isql-fb -q -u "$DB_USER" -p x "$db" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
    [[ $got == "$want" ]] || die "rows left in $db: $got, expected $want"
}
