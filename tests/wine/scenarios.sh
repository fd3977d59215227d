# shellcheck shell=bash
# Runs Wine scenarios one after another, each in a prefix of its own, for
# tests/wine/run.sh and tests/wine32/run.sh.
#   run_scenarios LABEL DIR OUT SECONDS NAME...
# runs DIR/NAME.sh with its output in OUT/NAME.log, a time limit of SECONDS
# each, prints "LABEL.NAME: ok|FAILED (N s)" per scenario and, for a failed
# one, the end of its log; sets SCENARIOS_PASSED and SCENARIOS_FAILED (names).
run_scenarios() {
    local label=$1 dir=$2 out=$3 limit=$4 name started result
    shift 4
    SCENARIOS_PASSED=0 SCENARIOS_FAILED=()
    for name in "$@"; do
        started=$SECONDS
        if timeout "$limit" bash "$dir/$name.sh" >"$out/$name.log" 2>&1; then
            SCENARIOS_PASSED=$((SCENARIOS_PASSED + 1)) result=ok
        else
            SCENARIOS_FAILED+=("$name") result=FAILED
            tail -n 20 "$out/$name.log" | sed 's/^/    /' >&2
        fi
        echo "$label.$name: $result ($((SECONDS - started)) s)"
    done
}
