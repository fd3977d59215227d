#!/usr/bin/env bash
# run.sh ROUNDS OUT: the bare loop with and without Sorvik's work between its
# statements, alternating, each on a fresh copy of the indexed 1,000-update
# fixture, CPU seconds (user, system) by /usr/bin/time, on cores 2 and 3.
# The variant is bench/bare_loop.cpp with between.patch applied, built as
#   g++ -O2 -std=c++17 -I/usr/include/firebird -I. -o loopx bench/bare_loop.cpp -lfbclient
# and the fixture is sorvik_bench_fixture FDB LST --listed 1000 --kept 1000 --files 20.
#   LOOPX=./loopx FDB=u1k.fdb LST=u1k.lst bash run.sh 5 runs.txt
# Each line of OUT: round, variant, the loop's repair_ms, user s, system s.
set -euo pipefail
rounds=$1 out=$2 scratch=${TMPDIR:-/tmp}/loop-between
: "${LOOPX:?}" "${FDB:?}" "${LST:?}"
export FIREBIRD_LOCK=$scratch/lock
mkdir -p "$FIREBIRD_LOCK"
: >"$out"
for r in $(seq 1 "$rounds"); do
  for v in plain log touch256 log+touch256 touch1024; do
    cp "$FDB" "$scratch/run.fdb"; sync "$scratch/run.fdb"
    env=()
    [[ $v == *log* ]] && env+=(LOOPX_LOG=$scratch/run.log)
    [[ $v == *touch256* ]] && env+=(LOOPX_TOUCH_KB=256)
    [[ $v == *touch1024* ]] && env+=(LOOPX_TOUCH_KB=1024)
    t=$( { env "${env[@]}" taskset -c 2,3 /usr/bin/time -f "%U %S" "$LOOPX" "$scratch/run.fdb" "$LST" >"$scratch/ms"; } 2>&1 )
    echo "$r $v $(cat "$scratch/ms") $t" | tee -a "$out"
  done
done
