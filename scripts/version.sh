#!/usr/bin/env bash
# Prints the project's version, as CMakeLists.txt's project() line gives it (1.0).
set -euo pipefail
sed -n 's/^project(Sorvik VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
