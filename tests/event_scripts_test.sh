#!/usr/bin/env bash
# The Linux event examples run against the built program on copies of the
# sample data, as cron and systemd run them: in a session of their own with
# no terminal, in a bare environment with cron's PATH. On success they must
# print nothing and exit 0, leaving the screen the program writes; on a
# failure they must print what the program printed and exit non-zero.
#
#   event_scripts_test.sh BBNEAT EXAMPLES_DIR SAMPLE_HISTORY
set -euo pipefail
bbneat=$(realpath "${1:?usage: event_scripts_test.sh BBNEAT EXAMPLES_DIR SAMPLE_HISTORY}")
examples=$(realpath "${2:?}")
SAMPLE_HISTORY=$(realpath "${3:?}")
source "$(dirname "$0")/support/script_checks.sh"

script=$examples/bbneat-event

# What the program itself writes for the sample day.
make_data_dir "$scratch/reference"
(cd "$scratch/reference" && setsid --wait "$bbneat" neat.ans </dev/null >/dev/null)
reference=$scratch/reference/NEAT.ANS
[[ -s $reference ]] || { echo "the program wrote no reference screen" >&2; exit 1; }

# run_detached DIR COMMAND...: sets status, out and err.
run_detached() {
  local dir=$1
  shift
  set +e
  (cd "$dir" && exec setsid --wait env -i PATH=/usr/bin:/bin HOME="$scratch" LC_ALL=C "$@" \
     </dev/null >"$scratch/stdout" 2>"$scratch/stderr")
  status=$?
  set -e
  out=$(<"$scratch/stdout")
  err=$(<"$scratch/stderr")
}

# --- The script itself, a case a line:
# case | history in the data directory | the script's arguments | status | what it prints on stderr
old_screen="yesterday's screen"
while IFS='|' read -r name history arguments wanted_status wanted_err; do
  dir=$scratch/script-$name
  mkdir -p "$dir"
  case $history in
    sample) cp "$SAMPLE_HISTORY" "$dir/history.dat" ;;
    sample-upper-case) cp "$SAMPLE_HISTORY" "$dir/HISTORY.DAT" ;;
    empty) : >"$dir/history.dat" ;;
    none) ;;
  esac
  printf '%s' "$old_screen" >"$dir/NEAT.ANS"
  program=$bbneat
  [[ $name != no-program ]] || program=$scratch/not-installed/bbneat
  read -r -a words <<<"$arguments"
  run_detached "$dir" BBNEAT_PROGRAM="$program" "$script" "${words[@]}"
  expect_status "$name" "$status" "$wanted_status"
  expect_text "$name" "standard output" "$out" ""
  case $wanted_err in
    usage) wanted_err=$usage_report ;;
    no-history) wanted_err="bbneat-event: no history.dat in $dir: run this in the board's data directory" ;;
    no-program) wanted_err="bbneat-event: no program at $program (BBNEAT_PROGRAM must be bbneat's full path)" ;;
  esac
  expect_text "$name" "standard error" "$err" "$wanted_err"
  screen=$(<"$dir/NEAT.ANS")
  case $name in
    success|history-in-upper-case) expect_same_bytes "$name" "$dir/NEAT.ANS" "$reference" ;;
    # The program empties the screen when the history holds no day; the
    # script reports it.
    empty-history) expect_text "$name" "the screen file" "$screen" "" ;;
    *) expect_text "$name" "the screen file" "$screen" "$old_screen" ;;
  esac
  case $history in
    sample) cmp -s "$dir/history.dat" "$SAMPLE_HISTORY" || fail "$name: the history changed" ;;
    none) expect_no_file "$name" "$dir/history.dat" ;;
  esac
done <<'EOF'
success|sample|neat.ans|0|
history-in-upper-case|sample-upper-case|neat.ans|0|
missing-directory|sample|no/such/dir/neat.ans|1|usage
no-argument|sample||1|usage
empty-history|empty|neat.ans|1|usage
outside-the-data-directory|none|neat.ans|2|no-history
no-program|sample|neat.ans|2|no-program
EOF
expect_no_file missing-directory "$scratch/script-missing-directory/no"

# --- The crontab line and the systemd service, each run as written on a
# board laid out as they assume (/bbs/data, /bbs/misc, the script in
# /usr/local/bin), moved under a scratch root: every absolute path in the
# command gains the root in front.
rooted() {
  sed -E "s#(^|[ =])/#\\1$1/#g" <<<"$2"
}
make_board() {
  local root=$1 history=$2
  mkdir -p "$root/bbs/data" "$root/bbs/misc" "$root/usr/local/bin"
  case $history in
    sample) cp "$SAMPLE_HISTORY" "$root/bbs/data/history.dat" ;;
    empty) : >"$root/bbs/data/history.dat" ;;
  esac
  install -m 755 "$script" "$root/usr/local/bin/bbneat-event"
}
cron_command=$(grep -Ev '^[[:space:]]*(#|$)' "$examples/crontab" | sed -E 's/^([^[:space:]]+[[:space:]]+){5}//')
[[ $(grep -Ecv '^[[:space:]]*(#|$)' "$examples/crontab") == 1 ]] || fail "crontab: expected one line that is not a comment"
service=$examples/bbneat.service
working_directory=$(sed -n 's/^WorkingDirectory=//p' "$service")
exec_start=$(sed -n 's/^ExecStart=//p' "$service")
[[ -n $working_directory && -n $exec_start ]] || fail "bbneat.service: no WorkingDirectory= or ExecStart="
[[ $(sed -n 's/^Type=//p' "$service") == oneshot ]] || fail "bbneat.service: not Type=oneshot"

for scheduler in cron systemd; do
  for history in sample empty; do
    name=$scheduler-$history
    root=$scratch/$name
    make_board "$root" "$history"
    if [[ $scheduler == cron ]]; then
      # cron hands the line to /bin/sh in the user's home directory.
      run_detached "$scratch" BBNEAT_PROGRAM="$bbneat" /bin/sh -c "$(rooted "$root" "$cron_command")"
      report=$out$err
    else
      # systemd starts the command in WorkingDirectory=, with its output
      # going to the journal; here it runs as the test's own user, not as
      # User=, which only changes who may write the files.
      read -r -a words <<<"$(rooted "$root" "$exec_start")"
      run_detached "$(rooted "$root" "$working_directory")" BBNEAT_PROGRAM="$bbneat" "${words[@]}"
      report=$out$err
    fi
    expect_scheduled_run "$name" "$history" "$status" "the output (mailed by cron, journalled by systemd)" \
      "$report" "$root/bbs/misc/NEAT.ANS"
  done
done

finish_checks
