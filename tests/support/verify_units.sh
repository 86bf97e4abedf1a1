#!/usr/bin/env bash
# Has systemd read the example service and timer as it would from
# /etc/systemd/system, with the event script where ExecStart= expects it,
# and fails on anything it reports: an unknown key, a bad value, a timer
# whose OnCalendar= is no calendar event.
#
#   verify_units.sh EXAMPLES_DIR
set -u
examples=$(realpath "${1:?usage: verify_units.sh EXAMPLES_DIR}")
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "SKIPPED: systemd-analyze (Debian's systemd) is not installed"
  exit 77
fi
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
sed "s#^ExecStart=[^ ]*#ExecStart=$examples/bbneat-event#" "$examples/bbneat.service" >"$units/bbneat.service"
cp "$examples/bbneat.timer" "$units/"
status=0
report=$(cd "$units" && systemd-analyze verify ./bbneat.service ./bbneat.timer 2>&1) || status=1
if [[ -n $report ]]; then
  printf 'systemd-analyze verify:\n%s\n' "$report"
  status=1
fi
calendar=$(sed -n 's/^OnCalendar=//p' "$examples/bbneat.timer")
if ! systemd-analyze calendar "$calendar" >/dev/null 2>&1; then
  echo "bbneat.timer: OnCalendar=$calendar is not a calendar event"
  status=1
fi
grep -qx 'WantedBy=timers.target' "$examples/bbneat.timer" || { echo "bbneat.timer: not wanted by timers.target"; status=1; }
((status)) || echo "bbneat.service and bbneat.timer: systemd reports nothing"
exit "$status"
