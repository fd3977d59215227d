# shellcheck shell=bash
# The accessibility bus of a desktop session, the test's own: a session bus,
# and on it the AT-SPI bus launcher, which starts the accessibility bus and
# its registry. Sets and exports DBUS_SESSION_BUS_ADDRESS; what starts after
# this (the program, a listener) finds the accessibility bus through it.

start_accessibility_bus() {
    local address=$E2E_TMP/session-bus
    : >"$address"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address" >"$E2E_TMP/session-bus.log" 2>&1 &
    e2e_defer e2e_stop "$!"
    e2e_poll 10 "the session bus did not start" _a11y_address_written "$address"
    export DBUS_SESSION_BUS_ADDRESS=$REPLY
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_TMP/a11y-bus.log" 2>&1 &
    e2e_defer e2e_stop "$!"
    e2e_show_on_failure "$E2E_TMP/a11y-bus.log"
    e2e_poll 10 "the accessibility bus did not start" _a11y_bus_answers
}

_a11y_address_written() {
    read -r REPLY <"$1" && [[ -n $REPLY ]]
}

_a11y_bus_answers() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}
