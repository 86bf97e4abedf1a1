# Sourced by the tests of the event scripts: a scratch directory removed at
# exit, data directories holding a copy of the sample history, and checks
# that count failures and report them all before the test ends.
#
# The sourcing test sets SAMPLE_HISTORY first and ends with finish_checks.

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

finish_checks() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
