# Sourced by the tests of the event scripts: a scratch directory removed at
# exit, data directories holding a copy of the sample history, and checks
# that count failures and report them all before the test ends.
#
# The sourcing test sets SAMPLE_HISTORY first, and reference (the screen the
# program itself writes for the sample) before expect_scheduled_run; it ends
# with finish_checks.

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A fresh data directory DIR holding the sample history.
make_data_dir() {
  mkdir -p "$1"
  cp "$SAMPLE_HISTORY" "$1/history.dat"
}

# expect_status CASE GOT WANTED
expect_status() {
  [[ $2 == "$3" ]] || fail "$1: exit status $2, expected $3"
}

# expect_text CASE WHAT GOT WANTED: GOT and WANTED compared exactly, shown
# both when they differ.
expect_text() {
  [[ $3 == "$4" ]] ||
    fail "$1: $2 is"$'\n'"$(printf '%s' "$3" | od -c | head -n 20)"$'\n'"expected"$'\n'"$(printf '%s' "$4" | od -c | head -n 20)"
}

# expect_same_bytes CASE FILE REFERENCE
expect_same_bytes() {
  if [[ ! -f $2 ]]; then
    fail "$1: no file $2"
  elif ! cmp -s "$2" "$3"; then
    fail "$1: $2 differs from $3"
  fi
}

# expect_no_file CASE FILE
expect_no_file() {
  [[ ! -e $2 ]] || fail "$1: $2 exists"
}

# failure_report STATUS REASON: what the event scripts print when bbneat
# ended with STATUS, after its usage screen and REASON, its reason line.
failure_report() {
  printf '%s\n' "bbneat-event: bbneat ended with status $1; it printed:" \
    'Usage: bbneat X:\path\output_filename' \
    'Examp: bbneat c:\renegade\misc\neat.ans' \
    'Note : This MUST be run from your DATA Dir.' \
    "$2"
}

# expect_log CASE LOG LINE...: LOG holds one line for each LINE, in order,
# each the time stamp of its run (it matches log_stamp, a pattern the test
# sets), a blank and then LINE exactly.
expect_log() {
  local name=$1 log=$2 got i=0 line
  shift 2
  if [[ ! -f $log ]]; then
    fail "$name: no log $log"
    return
  fi
  mapfile -t got < <(tr -d '\r' <"$log")
  ((${#got[@]} == $#)) || fail "$name: the log holds ${#got[@]} line(s), expected $#:"$'\n'"$(cat "$log")"
  for line in "$@"; do
    if [[ ! ${got[i]:-} =~ ^($log_stamp)\ (.*)$ ]]; then
      fail "$name: log line $((i + 1)) does not begin with a time stamp: ${got[i]:-}"
    elif [[ ${BASH_REMATCH[-1]} != "$line" ]]; then
      fail "$name: log line $((i + 1)) is"$'\n'"${BASH_REMATCH[-1]}"$'\n'"expected"$'\n'"$line"
    fi
    i=$((i + 1))
  done
}

# expect_scheduled_run CASE HISTORY STATUS WHERE OUTPUT SCREEN REASON: a run
# as a scheduler starts it, on the sample history or an empty one. On the
# sample it prints nothing (OUTPUT is what WHERE receives) and exits 0,
# leaving the reference screen in SCREEN; on an empty history it exits 1,
# reports bbneat's status 2 and REASON, and leaves SCREEN as it was.
expect_scheduled_run() {
  if [[ $2 == sample ]]; then
    expect_status "$1" "$3" 0
    expect_text "$1" "$4" "$5" ""
    expect_same_bytes "$1" "$6" "$reference"
  else
    expect_status "$1" "$3" 1
    expect_text "$1" "$4" "$5" "$(failure_report 2 "$7")"
  fi
}

finish_checks() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
