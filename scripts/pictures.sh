#!/usr/bin/env bash
# Remakes every picture in docs/ from the end-to-end scenarios, which take
# them as they run (the picture helper of tests/drivers/product.sh): the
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
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for driver in linux wine wine32; do
  case "$driver" in
    linux) prefix=e2e stem= ready=window ;;
    wine) prefix=wine stem=windows- ready=windows ;;
    wine32) prefix=wine32 stem=windows-x86- ready=windows-x86 ;;
  esac
  tests=$(printf '%s\n' "${scenarios[@]}" | sed "s/:.*//; s/^/$prefix./" | paste -sd'|')
  PICTURES=$shots/$driver ctest --test-dir build -R "^($tests)\$" --output-on-failure >"$shots/$driver.log" ||
    { tail -n 40 "$shots/$driver.log" >&2; echo "the $driver scenarios failed" >&2; exit 1; }
  for entry in "${scenarios[@]}"; do
    for name in ${entry#*:}; do
      [ -f "$shots/$driver/$name.png" ] || { echo "$driver: no picture $name" >&2; exit 1; }
      if [ "$name" = ready ]; then target=docs/$ready.png; else target=docs/$stem$name.png; fi
      cp "$shots/$driver/$name.png" "$target"
      echo "$target"
    done
  done
done
