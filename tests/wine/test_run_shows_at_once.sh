#!/usr/bin/env bash
# The run shows from its first updates, under Wine (tests/scenarios/run_shows_at_once.sh).
set -euo pipefail
. "$(dirname "$0")/../e2e/lib.sh"
e2e_start_display
. "$(dirname "$0")/wine.sh"
use_client_bridge
. "$(dirname "$0")/../scenarios/run_shows_at_once.sh"
