#!/usr/bin/env bash
# loopcmp.sh N ROOT... : the bare loop with each engine root ("default" = the system's), alternating; user sys wall
n=${1:-5}; shift
for i in $(seq 1 $n); do
  for mode in "$@"; do
    cp /work/bench-q2/fixtures/u1k.fdb /tmp/lc.fdb; sync /tmp/lc.fdb
    if [[ $mode == default ]]; then unset FIREBIRD; else export FIREBIRD=$mode; fi
    r=$( { FIREBIRD_LOCK=/tmp/lc-lock SORVIK_DB_USER=sm3ag0l /usr/bin/time -f '%U %S' taskset -c 2,3 /work/main/build-bench/bench/sorvik_bench_loop /tmp/lc.fdb /work/bench-q2/fixtures/u1k.lst; } 2>&1 | tr '\n' ' ')
    echo "${mode##*/} $r"
  done
done
