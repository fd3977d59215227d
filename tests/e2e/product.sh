# shellcheck shell=bash
# A temporary product folder with the real program in it, for the end-to-end
# tests. Source after lib.sh; needs SORVIK, MAKE_CACHE and HOLDER (set by CTest).
: "${SORVIK:?}" "${MAKE_CACHE:?}" "${HOLDER:?}"

TITLE='Vestrel UpdateCache Repair Tool'
PRODUCT=$E2E_TMP/product
mkdir -p "$PRODUCT/db"
cp "$SORVIK" "$PRODUCT/Sorvik"
export SORVIK_DB_PASSWORD=e2e-secret-pw
DB_USER=sm3ag0l

# make_cache ID... : a real update cache with rows for each ID.
make_cache() {
    "$MAKE_CACHE" "$PRODUCT/db/Updatecache.fdb" "$@" || e2e_fail "could not build the update cache"
    cp "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before"
}

# write_list ID... : Sorvik.lst with CR LF line ends.
write_list() {
    printf '%s\r\n' "$@" >"$PRODUCT/Sorvik.lst"
}

# Starts the program from its folder; sets SORVIK_PID.
start_sorvik() {
    (cd "$PRODUCT" && exec ./Sorvik) >"$E2E_TMP/sorvik.out" 2>&1 &
    SORVIK_PID=$!
    e2e_defer e2e_stop "$SORVIK_PID"
}

# Waits until the program is ready, as its unfinished run log says the
# moment the start-up timer has run (SECONDS, default 60).
wait_ready() {
    local until
    _e2e_deadline "${1:-60}"
    until=$REPLY
    until cat "$PRODUCT"/log/* 2>/dev/null | grep -q 'Runing the application.'; do
        _e2e_ended "$SORVIK_PID" && e2e_fail "the program ended before it was ready"
        _e2e_passed "$until" && e2e_fail "the program never became ready"
        sleep 0.05
    done
}

# count_rows TABLE ID : the rows of one update, read back through isql-fb.
count_rows() {
    local id=${2//\'/\'\'}
    printf "SET HEADING OFF;\nSELECT COUNT(*) FROM %s WHERE UPDATE_ID = '%s';\n" "$1" "$id" |
        isql-fb -q -u "$DB_USER" -p x "$PRODUCT/db/Updatecache.fdb" | tr -d ' \n'
}

expect_rows() {
    local got
    got=$(count_rows "$1" "$2")
    [[ $got == "$3" ]] || e2e_fail "$1 has $got rows of update '$2', expected $3"
}

# The one run log file; fails unless there is exactly one.
log_file() {
    local files=("$PRODUCT"/log/Sorvik_*.log)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || e2e_fail "expected one run log, found: ${files[*]}"
    printf '%s\n' "${files[0]}"
}

# repair_until_the_first_commit WINDOW SECONDS : presses Alt+R and returns once
# the first step has committed. The engine writes the cache file at each
# commit, so its first change is the first step done.
repair_until_the_first_commit() {
    local touched until
    touched=$(stat -c %.9Y "$PRODUCT/db/Updatecache.fdb")
    e2e_press "$1" alt+r
    _e2e_deadline "$2"
    until=$REPLY
    while [[ $(stat -c %.9Y "$PRODUCT/db/Updatecache.fdb") == "$touched" ]]; do
        _e2e_passed "$until" && e2e_fail "the repair never wrote to the database"
        sleep 0.05
    done
}

# A run that ended normally leaves its run log in log/ and nothing else.
expect_only_the_run_log() {
    local entries=("$PRODUCT"/log/* "$PRODUCT"/log/.[!.]*)
    local present=()
    for e in "${entries[@]}"; do [[ -e $e || -L $e ]] && present+=("$e"); done
    [[ ${#present[@]} -eq 1 && ${present[0]} == "$(log_file)" ]] ||
        e2e_fail "log/ holds more than the run log: ${present[*]}"
}

# The text of the log's first / last entry, without its time stamp and CR.
log_entry() {
    local file line
    file=$(log_file)
    if [[ $1 == first ]]; then line=$(head -n 1 "$file"); else line=$(tail -n 1 "$file"); fi
    line=${line%$'\r'}
    printf '%s\n' "${line#\[*\] }"
}

expect_log_entry() {
    local got
    got=$(log_entry "$1")
    [[ $got == "$2" ]] || e2e_fail "$1 log entry is '$got', expected '$2'"
}

guard_is_free() {
    local out
    out=$("$HOLDER" guard Brindle.Vestrel </dev/null 2>&1) && [[ $out == ready* ]]
}

# Holds the guard in another process until the test ends, as the running product does.
hold_guard() {
    mkfifo "$E2E_TMP/holder.in"
    "$HOLDER" guard Brindle.Vestrel <"$E2E_TMP/holder.in" >"$E2E_TMP/holder.out" 2>&1 &
    local pid=$!
    exec 7>"$E2E_TMP/holder.in"
    e2e_defer e2e_stop "$pid"
    wait_for_ready "$E2E_TMP/holder.out" "the guard holder did not get ready"
}

# wait_for_ready FILE MESSAGE : until FILE says "ready", failing with MESSAGE after 10 s.
wait_for_ready() {
    local until
    _e2e_deadline 10
    until=$REPLY
    until grep -q ready "$1" 2>/dev/null; do
        _e2e_passed "$until" && e2e_fail "$2"
        sleep 0.05
    done
}

# Holds the guard's lock file with flock(1) until the test ends: another program
# that takes the same lock, not this program's own way of taking it.
hold_guard_with_flock() {
    local lock=$XDG_RUNTIME_DIR/Brindle.Vestrel.lock
    # The shell becomes sleep and keeps the locked descriptor open.
    (exec 9>"$lock" && flock --exclusive --nonblock 9 && echo ready && exec sleep 600) >"$E2E_TMP/flock.out" 2>&1 &
    e2e_defer e2e_stop "$!"
    wait_for_ready "$E2E_TMP/flock.out" "flock could not take the guard"
}

# Visible windows of the program with exactly this title, right now ("" if none).
windows_now() {
    _e2e_find_windows "$SORVIK_PID" "$1"
    printf '%s\n' "$REPLY"
}
