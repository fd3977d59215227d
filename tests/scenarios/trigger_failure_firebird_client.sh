# shellcheck shell=bash
# The trigger failure through a client shaped like Firebird's (fb_interpret
# present): the engine's text reaches the log by that way too.
# drivers: wine wine32
BRIDGE_SHAPE=firebird
. "$E2E_ROOT/tests/scenarios/trigger_failure.sh"
