#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does.

Each time a value changes (a progress bar moves) it asks the object that
sent the change for its role, name and current value, and waits for the
answers as a screen reader waits before it speaks: the sending program's
window thread has to answer them. Prints "ready" once it listens, then one
line per change it got answers for:
    value CURRENT of MAXIMUM role ROLE name NAME
"""
import sys

import pyatspi


def on_value_change(event):
    source = event.source
    try:
        value = source.queryValue()
        line = "value %g of %g role %r name %r" % (
            value.currentValue, value.maximumValue, source.getRoleName(), source.name)
    except Exception as error:  # the sender went away meanwhile
        line = "unanswered %s" % error
    print(line, flush=True)


pyatspi.Registry.registerEventListener(on_value_change, "object:property-change:accessible-value")
print("ready", flush=True)
try:
    pyatspi.Registry.start()
except KeyboardInterrupt:
    sys.exit(0)
