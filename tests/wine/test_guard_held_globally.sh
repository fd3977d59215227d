#!/usr/bin/env bash
# The product started in another session holds "Global\Brindle.Vestrel".
# (Wine has one session, so there both names are one mutex: this shows the
# outcome, not that the global name is looked at; see the README.)
GUARD_NAME='Global\Brindle.Vestrel' exec bash "$(dirname "$0")/test_guard_held.sh"
