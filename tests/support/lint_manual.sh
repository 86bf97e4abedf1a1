#!/bin/sh
# Renders the manual page with every warning turned on, in groff and in
# mandoc where each is installed, and fails on anything either one reports.
#
#   lint_manual.sh MANUAL_PAGE
set -u
page=${1:?usage: lint_manual.sh MANUAL_PAGE}
linters=0
status=0

if command -v groff >/dev/null 2>&1; then
  linters=$((linters + 1))
  report=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$report" ]; then
    printf 'groff -man -ww:\n%s\n' "$report"
    status=1
  fi
fi
if command -v mandoc >/dev/null 2>&1; then
  linters=$((linters + 1))
  report=$(mandoc -T lint -W style "$page" 2>&1)
  if [ -n "$report" ]; then
    printf 'mandoc -T lint:\n%s\n' "$report"
    status=1
  fi
fi

if [ "$linters" -eq 0 ]; then
  echo "SKIPPED: neither groff nor mandoc is installed"
  exit 77
fi
[ "$status" -eq 0 ] && echo "$page: no warnings from $linters linter(s)"
exit "$status"
