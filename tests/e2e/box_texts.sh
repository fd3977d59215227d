# shellcheck shell=bash
# The program's box texts as the scenarios look for them, each written once
# (the unit tests take theirs from the program itself, tests/support/RunTexts).
ALREADY_RUNNING_TEXT='An instance of this application or an instance of Vestrel is already running.'
# The access-failure text's first line (its lines are joined by CR LF).
ACCESS_FAILURE_FIRST_LINE='The update cache could not be accessed.  Please ensure the following:'
