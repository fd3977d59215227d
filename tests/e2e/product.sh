# shellcheck shell=bash
# What every driver shares: the product folder's files, the run log, the rows
# of the cache, the window and its boxes as a person handles them. Sourced by
# the driver once it has set PRODUCT (the folder, as this shell reaches it)
# and made it with its db/ folder, and FALLBACK_LOGS (where the program puts
# a run log that log/ cannot take, when a test can know it); needs MAKE_CACHE
# (the fixture builder).
: "${PRODUCT:?}" "${MAKE_CACHE:?}"

. "$(dirname "${BASH_SOURCE[0]}")/box_texts.sh"

TITLE='Vestrel UpdateCache Repair Tool'
# The start of every backup's name in db/; the date and time follow.
BACKUP_NAME=Updatecache.before_repair_on_
# The tables the program clears, in its order: the list it is built with.
mapfile -t UPDATE_CACHE_TABLES < <(sed -n 's/^"\(.*\)",$/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../../database/UpdateCacheTables.inc")
((${#UPDATE_CACHE_TABLES[@]})) || e2e_fail "no table names read from database/UpdateCacheTables.inc"
export SORVIK_DB_PASSWORD=e2e-secret-pw
DB_USER=sm3ag0l
# The engines of a scenario keep their shared memory (each database's lock
# table and monitoring area, the trace area that every process maps) in a
# folder of the scenario's own: with the machine's one folder, the scenarios
# that run side by side, and the ones killed in mid-run before them, would
# share those areas. A driver whose engine has another word size gives it a
# folder of its own too (tests/drivers/wine32.sh).
ENGINE_LOCKS=$E2E_TMP/firebird-lock
mkdir -p "$ENGINE_LOCKS"
export FIREBIRD_LOCK=$ENGINE_LOCKS

# make_cache ID... : a real update cache with rows for each ID.
make_cache() {
    "$MAKE_CACHE" "$PRODUCT/db/Updatecache.fdb" "$@" || e2e_fail "could not build the update cache"
    cp "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/cache.before"
}

# write_list ID... : Sorvik.lst with CR LF line ends.
write_list() {
    printf '%s\r\n' "$@" >"$PRODUCT/Sorvik.lst"
}

# Waits until the program is ready, as its unfinished run log says the
# moment the start-up timer has run (SECONDS, default 30, times the
# driver's E2E_TIME_SCALE).
wait_ready() {
    e2e_poll "${1:-30}" "the program never became ready" _ready
}

_ready() {
    # (grep -q: a match counts even where a name of the list is no file.)
    grep -qsF 'Runing the application.' "$PRODUCT"/log/* ${FALLBACK_LOGS:+"$FALLBACK_LOGS"/*} && return 0
    _e2e_ended "$SORVIK_PID" && e2e_fail "the program ended before it was ready"
    return 1
}

# count_rows TABLE ID : the rows of one update (an ID of any bytes), read back
# through isql-fb.
count_rows() {
    local id=${2//\'/\'\'}
    printf "SET HEADING OFF;\nSELECT COUNT(*) FROM %s WHERE UPDATE_ID = '%s';\n" "$1" "$id" | cache_sql | tr -d ' \n'
}

expect_rows() {
    local got
    got=$(count_rows "$1" "$2")
    [[ $got == "$3" ]] || e2e_fail "$1 has $got rows of update '$2', expected $3"
}

# rows_per_update TABLE [FILES] : the rows make_cache gives one update in
# TABLE (FILES, 3 unless told, in FILES_TO_COPY; one in every other table).
rows_per_update() {
    if [[ $1 == FILES_TO_COPY ]]; then echo "${2:-3}"; else echo 1; fi
}

# expect_update ID gone|whole [FILES] : no table holds a row of the update, or
# every table holds its rows as make_cache gave them.
expect_update() {
    local table want=0
    for table in "${UPDATE_CACHE_TABLES[@]}"; do
        [[ $2 == gone ]] || want=$(rows_per_update "$table" "${3:-}")
        expect_rows "$table" "$1" "$want"
    done
}

# No log/, and an empty db/: the product folder as before a first run.
_no_runs_yet() {
    rm -rf "$PRODUCT/db" "$PRODUCT/log"
    mkdir -p "$PRODUCT/db"
}

# fresh_cache ID... : the product folder as before a first run, db/ holding
# nothing but a new cache with rows for each ID, and the list naming each ID
# but KEEP, the update a run must leave whole.
fresh_cache() {
    local id listed=()
    _no_runs_yet
    make_cache "$@"
    for id in "$@"; do [[ $id == KEEP ]] || listed+=("$id"); done
    write_list "${listed[@]}"
}

# make_long_cache COUNT FILES : a cache of the listed updates K1..KCOUNT
# (FILES rows each in FILES_TO_COPY) and the unlisted KEEP, without an index:
# every DELETE scans its table, so that a run lasts long enough to be caught
# in the middle. Sets LONG_COUNT, LONG_FILES and LONG_IDS (K1..KCOUNT), and
# keeps the cache as made for fresh_long_run.
make_long_cache() {
    local i
    LONG_COUNT=$1 LONG_FILES=$2 LONG_IDS=()
    make_cache --files "$LONG_FILES" --no-index --generate K "$LONG_COUNT" KEEP
    cp "$PRODUCT/db/Updatecache.fdb" "$E2E_TMP/long.fdb"
    for ((i = 1; i <= LONG_COUNT; i++)); do LONG_IDS+=("K$i"); done
}

# The product folder as before a first run on the long cache: db/ holds the
# cache as make_long_cache made it and nothing else, no log/, all of it listed.
fresh_long_run() {
    _no_runs_yet
    cp "$E2E_TMP/long.fdb" "$PRODUCT/db/Updatecache.fdb"
    write_list "${LONG_IDS[@]}"
}

# long_updates_gone TABLE : how many of the long cache's listed updates are
# gone from TABLE, after checking that they are exactly K1..Kn and that
# every one still there is whole.
long_updates_gone() {
    local per out rows distinct first gone
    per=$(rows_per_update "$1" "$LONG_FILES")
    out=$(printf "SET HEADING OFF;\nSELECT COUNT(*), COUNT(DISTINCT UPDATE_ID), MIN(CAST(SUBSTRING(UPDATE_ID FROM 2) AS INTEGER)) FROM %s WHERE UPDATE_ID <> 'KEEP';\n" \
        "$1" | cache_sql | tr -s ' \n' '  ')
    read -r rows distinct first <<<"$out" || true
    [[ $rows =~ ^[0-9]+$ && $distinct =~ ^[0-9]+$ ]] || e2e_fail "cannot read $1: $out"
    ((rows == distinct * per)) || e2e_fail "$1 holds a partly removed update ($rows rows of $distinct updates)"
    gone=$((LONG_COUNT - distinct))
    # Nothing skipped, nothing beyond: the first one left is the one after those gone.
    ((distinct == 0)) || [[ $first == "$((gone + 1))" ]] ||
        e2e_fail "$1: $gone updates gone but the first one left is K$first"
    printf '%s\n' "$gone"
}

# expect_long_run_left DONE WHAT : K1..KDONE are gone from every table, the
# other listed updates and the unlisted one are whole.
expect_long_run_left() {
    local table gone
    for table in "${UPDATE_CACHE_TABLES[@]}"; do
        gone=$(long_updates_gone "$table")
        ((gone == $1)) || e2e_fail "$2: $gone updates gone from $table, expected K1..K$1"
    done
    expect_update KEEP whole "$LONG_FILES"
}

# expect_long_run_stopped WHAT BY : the run on the long cache, stopped by BY
# (as the log names it) in the middle, finished the update it was on, logged
# the stop and the closing entry, and left the cache valid with exactly the
# updates before the stop gone. Sets DONE_COUNT.
expect_long_run_stopped() {
    local what=$1 by=$2 next
    DONE_COUNT=$(e2e_last_entries "$(log_file)" 3 | head -n 1 | sed -E 's/^Update no\. \[([0-9]+)\].*/\1/')
    [[ $DONE_COUNT =~ ^[0-9]+$ ]] || e2e_fail "$what: no update line before the stop: $(e2e_last_entries "$(log_file)" 3)"
    next=$((DONE_COUNT + 1))
    expect_last_entries "$what" \
        "Update no. [$DONE_COUNT] with ID [K$DONE_COUNT] - Successfully removed." \
        "ERROR (EQuitRequested) with message: [Stopped by $by before update no. [$next] with ID [K$next].]." \
        "Closing the application on $by."
    ((DONE_COUNT > 0 && DONE_COUNT < LONG_COUNT)) ||
        e2e_fail "$what: stopped after $DONE_COUNT updates; nothing was tested"
    echo "$what: stopped after $DONE_COUNT of $LONG_COUNT updates"
    e2e_validate_database "$PRODUCT/db/Updatecache.fdb" "$DB_USER"
    expect_long_run_left "$DONE_COUNT" "$what"
}

# refuse_delete TABLE ID : a trigger of the cache's own refuses to delete
# the rows of update ID from TABLE, with the engine's message "update ID is
# pinned".
refuse_delete() {
    local id=${2//\'/\'\'}
    cache_sql <<SQL
CREATE EXCEPTION E_PINNED 'update $id is pinned';
SET TERM ^ ;
CREATE TRIGGER T_PIN FOR $1 BEFORE DELETE AS BEGIN
  IF (OLD.UPDATE_ID = '$id') THEN EXCEPTION E_PINNED;
END^
SET TERM ; ^
COMMIT;
SQL
}

# The one run log file; fails unless there is exactly one.
log_file() {
    local files=("$PRODUCT"/log/Sorvik_*.log)
    [[ ${#files[@]} -eq 1 && -f ${files[0]} ]] || e2e_fail "expected one run log, found: ${files[*]}"
    printf '%s\n' "${files[0]}"
}

# Prints the main window once the program is ready for input (wait_ready).
ready_window() {
    local window
    window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" "${1:-15}")
    wait_ready
    printf '%s\n' "$window"
}

# picture NAME WINDOW [now] : when PICTURES names a folder (scripts/pictures.sh),
# the window's picture (e2e_window_picture) in PICTURES/NAME.png.
picture() {
    [[ -n ${PICTURES:-} ]] || return 0
    mkdir -p "$PICTURES"
    e2e_window_picture "$2" "$PICTURES/$1.png" "${3:-}"
}

# answer_error_box [alone] [PICTURE] : the Error box comes (with "alone",
# before any main window), and OK on it ends the program with 0; PICTURE
# names its picture.
answer_error_box() {
    local box
    box=$(e2e_wait_window "$SORVIK_PID" Error 15)
    [[ ${1:-} != alone || -z $(windows_now "$TITLE") ]] || e2e_fail "the main window came before the box"
    [[ -z ${2:-} ]] || picture "$2" "$box"
    press_ok "$box" Error
    e2e_expect_exit "$SORVIK_PID" 0 15
}

# box_text BOX : the text of the message box BOX as a person copies it: Ctrl+C
# on a box puts its title, text and buttons on the clipboard. Pressed until
# the clipboard holds it, for under Wine a key can be lost while the box settles.
box_text() {
    printf '' | xclip -selection clipboard
    e2e_poll -i 0.3 5 "Ctrl+C copied nothing from box $1" _copy_box_text "$1"
    xclip -o -selection clipboard
}

_copy_box_text() {
    e2e_press "$1" ctrl+c
    sleep 0.2
    [[ -n $(xclip -o -selection clipboard 2>/dev/null) ]]
}

# expect_backup_unchanged : the backup is the cache as make_cache left it.
expect_backup_unchanged() {
    local backup
    backup=$(ls "$PRODUCT/db/$BACKUP_NAME"*)
    cmp -s "$backup" "$E2E_TMP/cache.before" || e2e_fail "the backup differs from the cache as it was"
}

# expect_last_entries WHAT ENTRY... : the run log ends with these entries.
expect_last_entries() {
    local what=$1 want got
    shift
    want=$(printf '%s\n' "$@")
    got=$(e2e_last_entries "$(log_file)" $#)
    [[ $got == "$want" ]] || e2e_fail "$what: the log ends with"$'\n'"$got"$'\n'"instead of"$'\n'"$want"
}

# repair_until_the_first_commit WINDOW SECONDS : presses Alt+R and returns once
# the first step has committed. The engine writes the cache file at each
# commit, so its first change is the first step done.
repair_until_the_first_commit() {
    local touched
    touched=$(stat -c %.9Y "$PRODUCT/db/Updatecache.fdb")
    e2e_press "$1" alt+r
    e2e_poll "$2" "the repair never wrote to the database" _cache_touched_since "$touched"
}

_cache_touched_since() {
    [[ $(stat -c %.9Y "$PRODUCT/db/Updatecache.fdb") != "$1" ]]
}

# wait_updates_done N SECONDS : until the run has logged its Nth update as removed.
wait_updates_done() {
    e2e_poll "$2" "the repair did not get to update no. $1" _updates_done "$1"
}

_updates_done() {
    grep -qsF "Update no. [$1] with ID [" "$PRODUCT"/log/*
}

# A run that ended normally leaves its run log in log/ and nothing else.
expect_only_the_run_log() {
    local entries=("$PRODUCT"/log/* "$PRODUCT"/log/.[!.]*)
    local present=()
    for e in "${entries[@]}"; do [[ -e $e || -L $e ]] && present+=("$e"); done
    [[ ${#present[@]} -eq 1 && ${present[0]} == "$(log_file)" ]] ||
        e2e_fail "log/ holds more than the run log: ${present[*]}"
}

# unfinished_log : the path of the run's unfinished file in log/; fails
# where there is none.
unfinished_log() {
    local found=("$PRODUCT"/log/Sorvik_*.unfinished)
    [[ -f ${found[0]} ]] || e2e_fail "no unfinished run log in log/: $(ls -A "$PRODUCT/log" 2>&1)"
    printf '%s\n' "${found[0]}"
}

# log_entries FILE : the run log FILE's entries without their stamps, a line each.
log_entries() {
    sed 's/\r$//; s/^\[[^]]*\] //' "$1"
}

# expect_removals_logged ENTRIES ID... : the run log's ENTRIES (log_entries)
# begin with the connection's entry and record each ID removed from every
# table.
expect_removals_logged() {
    local entries=$1 id table
    shift
    [[ $(head -n 1 <<<"$entries") == "Database connection opened to: [$SHOWN_CACHE]." ]] ||
        e2e_fail "the run log starts with '$(head -n 1 <<<"$entries")'"
    for id in "$@"; do
        for table in "${UPDATE_CACHE_TABLES[@]}"; do
            grep -qxF "Successfully removed update [$id] from table [$table]." <<<"$entries" ||
                e2e_fail "no record of $id removed from $table"
        done
    done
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

# wait_for_ready FILE MESSAGE : until FILE says "ready", failing with MESSAGE
# after 10 s (or sooner, with the file's contents, should process PID end).
wait_for_ready() {
    e2e_poll 10 "$2" _says_ready "$1" "${3:-}"
}

_says_ready() {
    grep ready "$1" >/dev/null 2>&1 && return 0
    [[ -z $2 ]] || ! _e2e_ended "$2" || e2e_fail "the process that was to get ready ended: $(cat "$1")"
    return 1
}

# hold_until_the_end CMD... : a holder of the guard (or of a file) started as
# CMD, which holds until its standard input closes: kept open here until the
# test ends, once the holder has said "ready".
hold_until_the_end() {
    mkfifo "$E2E_TMP/holder.in"
    "$@" <"$E2E_TMP/holder.in" >"$E2E_TMP/holder.out" 2>&1 &
    local pid=$!
    exec 7>"$E2E_TMP/holder.in"
    e2e_defer e2e_stop "$pid"
    wait_for_ready "$E2E_TMP/holder.out" "the guard holder did not get ready" "$pid"
}

# Visible windows of the program with exactly this title, right now ("" if none).
windows_now() {
    _e2e_find_windows "$SORVIK_PID" "$1"
    printf '%s\n' "$REPLY"
}

# _box_gone BOX TITLE : true once this very box (window BOX) is no longer
# among the program's visible windows titled TITLE.
_box_gone() {
    _e2e_find_windows "$SORVIK_PID" "$2"
    [[ " $REPLY " != *" $1 "* ]]
}

# isql-fb on the cache with the statements on stdin. They go through a file:
# from its standard input isql-fb drops bytes that are not UTF-8, from a file
# it passes them as they are (the connection's charset is NONE).
cache_sql() {
    local file
    file=$(mktemp "$E2E_TMP/sql.XXXXXX")
    cat >"$file"
    isql-fb -q -u "$DB_USER" -p x -i "$file" "$PRODUCT/db/Updatecache.fdb" || e2e_fail "isql-fb failed"
}

# press_repair WINDOW TITLE [SECONDS] : presses Alt+R in WINDOW and prints
# the box titled TITLE that answers.
press_repair() {
    e2e_press "$1" alt+r
    e2e_wait_window "$SORVIK_PID" "$2" "${3:-30}"
}

# press_ok BOX TITLE [SECONDS] : presses Enter on BOX and waits until it is gone.
press_ok() {
    e2e_press "$1" Return
    e2e_wait_no_window "$SORVIK_PID" "$2" "${3:-10}"
}

# The whole run of a person who only repairs: Alt+R in the main window, OK on
# the box titled TITLE that answers (pictured as PICTURE, if given), Esc on
# the window; the program must end with 0 (within REPAIR_EXIT_SECONDS, 15).
repair_and_close() {
    local title=$1 window box
    window=$(e2e_wait_window "$SORVIK_PID" "$TITLE" 15)
    wait_ready
    box=$(press_repair "$window" "$title")
    [[ -z ${2:-} ]] || picture "$2" "$box"
    press_ok "$box" "$title"
    e2e_press "$window" Escape
    e2e_expect_exit "$SORVIK_PID" 0 "${REPAIR_EXIT_SECONDS:-15}"
}

# classic_engine_root : a private Firebird engine root in Classic mode, where
# two processes may attach to one file, and its own lock folder; sets
# CLASSIC_ROOT. A process runs the engine from there with
# FIREBIRD=$CLASSIC_ROOT FIREBIRD_LOCK=$E2E_TMP/fblock.
classic_engine_root() {
    local home=/usr/lib/x86_64-linux-gnu/firebird/3.0 f
    [[ -d $home/plugins ]] || e2e_fail "no Firebird engine root at $home"
    CLASSIC_ROOT=$E2E_TMP/fbroot
    mkdir -p "$CLASSIC_ROOT" "$E2E_TMP/fblock"
    for f in plugins intl firebird.msg plugins.conf UDF lib; do
        [[ -e $home/$f ]] && ln -s "$home/$f" "$CLASSIC_ROOT/$f"
    done
    printf 'ServerMode = Classic\n' >"$CLASSIC_ROOT/firebird.conf"
}
