#!/usr/bin/env bash
# make_sample_history as a sysop runs it, each case in a fresh directory:
# --help and every refusal write nothing; without options it writes the
# sample data's history.dat; with a day count and figures, the program
# shows exactly those on the screen it writes from that history.
#
#   sample_history_tool_test.sh MAKE_SAMPLE_HISTORY BBNEAT SAMPLE_HISTORY
set -euo pipefail
usage="usage: sample_history_tool_test.sh MAKE_SAMPLE_HISTORY BBNEAT SAMPLE_HISTORY"
tool=$(realpath "${1:?$usage}")
bbneat=$(realpath "${2:?$usage}")
SAMPLE_HISTORY=$(realpath "${3:?$usage}")
source "$(dirname "$0")/support/script_checks.sh"

# The figure lines of a screen as text: colour sequences, CRs and trailing
# blanks taken out.
figure_lines() {
  sed 's/\x1b\[[0-9;]*m//g; s/\r$//; s/ *$//' "$1" | sed -n '3,7p'
}

# case | the tool's arguments | status | what follows
#   written: the file holds this many days and the screen these figure lines
#   sample: the file is the sample data's history.dat
#   nothing: the directory is left empty
while IFS='|' read -r name arguments wanted_status outcome; do
  dir=$scratch/$name
  mkdir -p "$dir"
  read -r -a words <<<"$arguments"
  set +e
  (cd "$dir" && "$tool" "${words[@]}" </dev/null >"$scratch/out" 2>"$scratch/err")
  status=$?
  set -e
  expect_status "$name" "$status" "$wanted_status"
  case $name in
    help*)
      grep -q '^usage: make_sample_history \[OPTION N\]\.\.\. OUTPUT$' "$scratch/out" ||
        fail "$name: standard output is: $(cat "$scratch/out")"
      [[ ! -s $scratch/err ]] || fail "$name: standard error is: $(cat "$scratch/err")" ;;
    *)
      [[ ! -s $scratch/out ]] || fail "$name: standard output is: $(cat "$scratch/out")"
      if ((wanted_status)); then
        grep -q '^usage: ' "$scratch/err" || fail "$name: no usage on standard error: $(cat "$scratch/err")"
      fi ;;
  esac
  case $outcome in
    nothing)
      [[ -z $(ls -A "$dir") ]] || fail "$name: the directory holds $(ls -A "$dir")" ;;
    sample)
      cmp -s "$dir/history.dat" "$SAMPLE_HISTORY" || fail "$name: not the sample data's history.dat" ;;
    written:*)
      outcome=${outcome#written:}
      days=${outcome%%:*}
      [[ $(stat -c %s "$dir/history.dat") == $((days * 45)) ]] ||
        fail "$name: $(stat -c %s "$dir/history.dat") bytes, not $days records of 45"
      (cd "$dir" && env -u BBNEAT "$bbneat" preview.ans </dev/null >/dev/null)
      expect_text "$name" "the screen's figures" "$(figure_lines "$dir/PREVIEW.ANS")" \
        "$(printf '%b' "${outcome#*:}")" ;;
  esac
done <<'EOF'
help|--help|0|nothing
help-among-others|--days 3 --help history.dat|0|nothing
no-output|--days 3|2|nothing
two-outputs|history.dat other.dat|2|nothing
unknown-option|--visitors 3 history.dat|2|nothing
no-number|history.dat --posts|2|nothing
not-a-number|--posts many history.dat|2|nothing
figure-too-large|--posts 32768 history.dat|2|nothing
no-days|--days 0 history.dat|2|nothing
sample|history.dat|0|sample
one-day|--days 1 history.dat|0|written:1:Callers  : 23           New Users  : 2\nPosts    : 14           Email      : 5\nUploads  : 3            Upload K   : 1024\nDowloads : 17           Download K : 20480\nOnline   : 1    Days    Activity: 120 Min
every-figure|--days 1000 --callers 99 --new-users 0 --posts -5 --email 12345 --uploads 1 --upload-k -32768 --downloads 2 --download-k 32767 --minutes 7 history.dat|0|written:1000:Callers  : 99           New Users  : 0\nPosts    :-5            Email      : 12345\nUploads  : 1            Upload K   :-32768\nDowloads : 2            Download K : 32767\nOnline   : 1000 Days    Activity: 7 Min
EOF

finish_checks
