# shellcheck shell=bash
# The product started in another session holds "Global\Brindle.Vestrel".
# (Wine has one session, so there both names are one mutex: this shows the
# outcome, not that the global name is looked at; see the README.)
# drivers: wine wine32
GUARD_NAME='Global\Brindle.Vestrel'
. "$E2E_ROOT/tests/scenarios/guard_held.sh"
