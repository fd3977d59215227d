# shellcheck shell=bash
# The Linux driver: the program built here in a temporary product folder,
# started from it on the test's own X display. Needs SORVIK, MAKE_CACHE and
# HOLDER (set by CTest).
: "${SORVIK:?}" "${MAKE_CACHE:?}" "${HOLDER:?}"

PRODUCT=$E2E_TMP/product
mkdir -p "$PRODUCT/db"
cp "$SORVIK" "$PRODUCT/Sorvik"
# How the program names its own files in the run log.
SHOWN_CACHE=$PRODUCT/db/Updatecache.fdb
# The user's private folder for a run log that log/ cannot take: one of the
# test's own, never the home folder of whoever runs the tests.
export XDG_STATE_HOME=$E2E_TMP/state
FALLBACK_LOGS=$XDG_STATE_HOME/Sorvik
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/product.sh"

# Starts the program from its folder (or from the working directory CWD), with
# the arguments in the array SORVIK_ARGS if any, through the command in the
# array SORVIK_THROUGH if any (prlimit, say); sets SORVIK_PID.
start_sorvik() {
    (cd "${1:-$PRODUCT}" && exec ${SORVIK_THROUGH[@]+"${SORVIK_THROUGH[@]}"} "$PRODUCT/Sorvik" ${SORVIK_ARGS[@]+"${SORVIK_ARGS[@]}"}) >"$E2E_TMP/sorvik.out" 2>&1 &
    SORVIK_PID=$!
    e2e_defer e2e_stop "$SORVIK_PID"
    e2e_show_on_failure "$E2E_TMP/sorvik.out"
}

# The product's client library: here the system's, which needs nothing beside the program.
provide_client() { :; }

guard_is_free() {
    local out
    out=$("$HOLDER" guard Brindle.Vestrel </dev/null 2>&1) && [[ $out == ready* ]]
}

# Holds the guard in another process until the test ends, as the running product does.
hold_guard() {
    hold_until_the_end "$HOLDER" guard Brindle.Vestrel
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


# Puts a folder where the guard's lock file belongs: the guard cannot be
# opened at all. LOCK_FAILURE_ENTRY: how the log's first entry then begins.
block_the_lock() {
    mkdir "$XDG_RUNTIME_DIR/Brindle.Vestrel.lock"
    LOCK_FAILURE_ENTRY="The instance guard could not be opened: $XDG_RUNTIME_DIR/Brindle.Vestrel.lock: "
}
