#!/usr/bin/env bash
# QEMU_CPU=Nehalem in tests/drivers/wine32.sh stands on one observation: with
# the emulator's default model the program dies on Repair, in Qt's AVX2
# blending. One repair with that model says whether that still holds. It
# prints what it saw and never fails: the emulator's fault is not the
# program's, so this is no test.
#   usage: tests/wine32/default_cpu_model.sh BUILD   (the CTest build folder)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
scratch=$build/wine32-default-cpu
rm -rf "$scratch" && mkdir -p "$scratch"
started=$SECONDS
if SORVIK=$root/build-win-x86/Sorvik.exe MAKE_CACHE=$build/tests/sorvik_make_cache \
    WINE_EQUIPMENT=$build/wine-equipment-x86 QEMU_CPU=max TMPDIR=$scratch E2E_KEEP=1 \
    timeout 300 bash "$root/tests/scenarios/run.sh" wine32 repair >"$scratch.log" 2>&1; then
  note="runs the repair now: QEMU_CPU in tests/drivers/wine32.sh may no longer be needed"
elif grep -qs 'Unhandled page fault' "$scratch"/e2e.*/sorvik.out; then
  note="the program still faults on Repair (the emulator's AVX2 gap)"
else
  note="fails otherwise than known: see $scratch.log"
fi
rm -rf "$scratch"
echo "wine32 with QEMU's default CPU model (not counted): $note ($((SECONDS - started)) s)"
