#!/usr/bin/env bash
# The README and the manual page show the scheduler lines exactly as the
# shipped (and tested) examples hold them: the crontab line, the working
# lines of the systemd service and timer, and the schtasks command of the
# Windows README.TXT. (The DOS event batch is shown whole by the DOS
# README.TXT, which packaging/check_dos_zip.sh compares with it.) Blanks
# are compared as one.
#
#   docs_show_examples.sh README_MD MANUAL_PAGE EXAMPLES_DIR WINDOWS_README_IN
set -u
usage="usage: docs_show_examples.sh README_MD MANUAL_PAGE EXAMPLES_DIR WINDOWS_README_IN"
readme=${1:?$usage}
manual=${2:?$usage}
examples=${3:?$usage}
windows_readme=${4:?$usage}

if command -v mandoc >/dev/null 2>&1; then
  rendered=$(mandoc -T ascii -O width=200 "$manual" | col -b)
elif command -v groff >/dev/null 2>&1; then
  rendered=$(groff -man -Tascii -rLL=200n "$manual" 2>/dev/null | col -b)
else
  echo "SKIPPED: neither mandoc nor groff is installed to render the manual page"
  exit 77
fi

squeeze() { sed -E 's/[[:space:]]+/ /g; s/^ //; s/ $//'; }
shown_in() {
  local text=$1 line
  while IFS= read -r line; do
    [[ $line == "$2" ]] && return 0
  done < <(printf '%s\n' "$text" | squeeze)
  return 1
}

wanted=()
wanted+=("$(grep -Ev '^[[:space:]]*(#|$)' "$examples/crontab" | squeeze)")
while IFS= read -r line; do wanted+=("$line"); done < <(
  grep -E '^(Type|User|WorkingDirectory|ExecStart|TimeoutStartSec)=' "$examples/bbneat.service"
  grep -E '^(OnCalendar|Persistent)=' "$examples/bbneat.timer")
while IFS= read -r line; do wanted+=("$line"); done < <(
  grep -A1 '^ *schtasks /create' "$windows_readme" | squeeze)
((${#wanted[@]} == 10)) || { echo "expected 10 lines from the examples, found ${#wanted[@]}"; exit 1; }

status=0
readme_text=$(<"$readme")
for line in "${wanted[@]}"; do
  shown_in "$readme_text" "$line" || { echo "README.md does not show: $line"; status=1; }
done
for line in "${wanted[@]}"; do
  shown_in "$rendered" "$line" || { echo "the manual page does not show: $line"; status=1; }
done
((status)) ||
  echo "README.md and the manual page show the ${#wanted[@]} lines of the examples"
exit "$status"
