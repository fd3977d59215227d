# shellcheck shell=bash
# The guard held by flock(1) on its lock file, as any other program taking
# that lock would, rather than by this program's own way of taking it.
# drivers: linux
GUARD_HOLDER=hold_guard_with_flock
. "$E2E_ROOT/tests/scenarios/guard_held.sh"
