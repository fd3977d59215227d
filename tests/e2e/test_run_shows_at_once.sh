#!/usr/bin/env bash
# The run shows from its first updates (tests/scenarios/run_shows_at_once.sh).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/product.sh"
e2e_start_display
. "$(dirname "$0")/../scenarios/run_shows_at_once.sh"
