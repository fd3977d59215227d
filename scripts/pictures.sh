#!/usr/bin/env bash
# Remakes every picture in docs/ from the end-to-end scenarios, which take
# them as they run (the picture helper of tests/e2e/product.sh): the
# ready window, the run under way and each box, on Linux (docs/NAME.png),
# and under Wine for the x64 build (docs/windows-NAME.png) and the x86 one
# that users get (docs/windows-x86-NAME.png); the ready windows keep their
# names docs/window.png, docs/windows.png and docs/windows-x86.png.
# Builds what it needs into build/ and the Windows build folders first
# (CTest runs the Windows builds and the Wine equipment as the scenarios'
# fixtures).
#   usage: bash scripts/pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_WINDOWS_TESTS=ON >/dev/null
cmake --build build -j4 >/dev/null

# scenario: the pictures it takes
scenarios=(
  "repair: ready repaired"
  "run_shows_at_once: running"
  "missing_cache: access-failure"
  "guard_held: already-running"
  "trigger_failure: not-repaired"
)
version=$(bash scripts/version.sh)
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for driver in linux wine wine32; do
  case "$driver" in
    linux) prefix=e2e stem= ready=window program=build/Sorvik ;;
    wine) prefix=wine stem=windows- ready=windows program=build-win-x64/Sorvik.exe ;;
    wine32) prefix=wine32 stem=windows-x86- ready=windows-x86 program=build-win-x86/Sorvik.exe ;;
  esac
  tests=$(printf '%s\n' "${scenarios[@]}" | sed "s/:.*//; s/^/$prefix./" | paste -sd'|')
  PICTURES=$shots/$driver ctest --test-dir build -R "^($tests)\$" --output-on-failure >"$shots/$driver.log" ||
    { tail -n 40 "$shots/$driver.log" >&2; echo "the $driver scenarios failed" >&2; exit 1; }
  for entry in "${scenarios[@]}"; do
    scenario=${entry%%:*}
    for name in ${entry#*:}; do
      [ -f "$shots/$driver/$name.png" ] || { echo "$driver: no picture $name" >&2; exit 1; }
      if [ "$name" = ready ]; then target=docs/$ready.png; else target=docs/$stem$name.png; fi
      # Each picture names the program it shows: the two Windows builds draw
      # the same pixels, and their pictures are still each their own.
      convert "$shots/$driver/$name.png" -define png:exclude-chunks=date,time \
        -set comment "Sorvik $version, $program (sha256 $(sha256sum <"$program" | cut -c1-64)), $prefix.$scenario" \
        "$target"
      echo "$target"
    done
  done
done
