#!/usr/bin/python3
"""Presses a button through the accessibility bus, as a screen reader's user
does: usage: atspi_press.py NAME. Finds the push button named NAME among the
bus's applications, does its first action and waits for the answer. Prints
"pressed NAME", or fails."""
import sys

import pyatspi


def find_button(node, name, depth=0):
    if node is None or depth > 12:
        return None
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
        return node
    for child in node:
        found = find_button(child, name, depth + 1)
        if found is not None:
            return found
    return None


name = sys.argv[1]
button = find_button(pyatspi.Registry.getDesktop(0), name)
if button is None:
    sys.exit("no push button named %r on the bus" % name)
button.queryAction().doAction(0)
print("pressed %s" % name, flush=True)
