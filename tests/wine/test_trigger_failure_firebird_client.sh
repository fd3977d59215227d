#!/usr/bin/env bash
# The trigger failure through a client shaped like Firebird's (fb_interpret
# present): the engine's text reaches the log by that way too.
BRIDGE_SHAPE=firebird exec bash "$(dirname "$0")/test_trigger_failure.sh"
