#!/bin/bash
# Runs a command with a pseudo-terminal for its console, for the test cases
# that look at a console screen buffer: under Wine a program has a console
# only when it runs in a terminal. The command's own output goes to a log
# that is shown afterwards, so the terminal's control sequences stay out of it.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf -v command '%q ' "$@"
script -qec "$command >'$log' 2>&1" /dev/null >/dev/null </dev/null
status=$?
cat "$log"
exit "$status"
