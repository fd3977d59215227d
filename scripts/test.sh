#!/usr/bin/env bash
# The whole test suite from a fresh machine: dependencies, build, every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build -j2 --output-on-failure --timeout 300
