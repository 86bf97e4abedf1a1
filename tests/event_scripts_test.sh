#!/usr/bin/env bash
# The Linux event examples run against the built program on copies of the
# sample data, as cron and systemd run them: in a session of their own with
# no terminal, in a bare environment with cron's PATH. On success they must
# print nothing and exit 0, leaving the screen the program writes; on a
# failure they must print what the program printed, its reason line last,
# exit non-zero and leave yesterday's screen; each run adds one line to the
# log, its date and time and "ok" or the program's status and reason.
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
(cd "$scratch/reference" && setsid --wait env -u BBNEAT "$bbneat" neat.ans </dev/null >/dev/null)
reference=$scratch/reference/NEAT.ANS
[[ -s $reference ]] || { echo "the program wrote no reference screen" >&2; exit 1; }

# run_detached DIR COMMAND...: sets status, out and err. A TZ of the
# caller's goes with it, so that the log's dates and the ones expected below
# are of one zone: without, the script would log in the system's zone while
# the test reckons in the caller's, a day apart in some.
run_detached() {
  local dir=$1 zone=()
  shift
  [[ -z ${TZ+set} ]] || zone=("TZ=$TZ")
  set +e
  (cd "$dir" && exec setsid --wait env -i PATH=/usr/bin:/bin HOME="$scratch" LC_ALL=C "${zone[@]}" "$@" \
     </dev/null >"$scratch/stdout" 2>"$scratch/stderr")
  status=$?
  set -e
  out=$(<"$scratch/stdout")
  err=$(<"$scratch/stderr")
}

# The log's time stamps: the date of a run (today's, or tomorrow's should
# the test run past midnight) and the time.
log_stamp="($(date +%F)|$(date -d tomorrow +%F)) [0-2][0-9]:[0-5][0-9]:[0-6][0-9]"

# --- The script itself, a case a line:
# case | history in the data directory | the script's arguments | status |
# bbneat's status | bbneat's reason line, or what the script prints instead
old_screen="yesterday's screen"
while IFS='|' read -r name history arguments wanted_status bbneat_status wanted_err; do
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
  settings=(BBNEAT_PROGRAM="$program")
  # Switches of the sysop's own: the script sets its own for the run.
  [[ $name != switches-in-the-environment ]] || settings+=(BBNEAT=/Q)
  log=$dir/bbneat-event.log
  if [[ $name == log-elsewhere ]]; then
    log=$scratch/logs/event.log
    mkdir -p "$scratch/logs"
    settings+=(BBNEAT_LOG="$log")
  fi
  read -r -a words <<<"$arguments"
  run_detached "$dir" "${settings[@]}" "$script" "${words[@]}"
  expect_status "$name" "$status" "$wanted_status"
  expect_text "$name" "standard output" "$out" ""
  wanted_err=${wanted_err//'$dir'/$dir}
  wanted_err=${wanted_err//'$program'/$program}
  case $wanted_status in
    0) logged=ok ;;
    1) logged="status $bbneat_status $wanted_err"
       wanted_err=$(failure_report "$bbneat_status" "$wanted_err") ;;
    2) logged="not run: ${wanted_err#bbneat-event: }" ;;
  esac
  expect_text "$name" "standard error" "$err" "$wanted_err"
  expect_log "$name" "$log" "$logged"
  [[ $name != log-elsewhere ]] || expect_no_file "$name" "$dir/bbneat-event.log"
  screen=$(<"$dir/NEAT.ANS")
  case $wanted_status in
    0) expect_same_bytes "$name" "$dir/NEAT.ANS" "$reference" ;;
    # Every failure, the history's too, leaves yesterday's screen.
    *) expect_text "$name" "the screen file" "$screen" "$old_screen" ;;
  esac
  case $history in
    sample) cmp -s "$dir/history.dat" "$SAMPLE_HISTORY" || fail "$name: the history changed" ;;
    none) expect_no_file "$name" "$dir/history.dat" ;;
  esac
done <<'EOF'
success|sample|neat.ans|0|0|
history-in-upper-case|sample-upper-case|neat.ans|0|0|
switches-in-the-environment|sample|neat.ans|0|0|
log-elsewhere|sample|neat.ans|0|0|
missing-directory|sample|no/such/dir/neat.ans|1|3|Reason: cannot open $dir/NO/SUCH/DIR/NEAT.ANS for writing: No such file or directory
no-argument|sample||1|1|Reason: no output path was given
the-history-as-output|sample|history.dat|1|1|Reason: $dir/history.dat is the history file
empty-history|empty|neat.ans|1|2|Reason: $dir/history.dat holds no complete day
outside-the-data-directory|none|neat.ans|1|2|Reason: cannot open $dir/history.dat: No such file or directory
no-program|sample|neat.ans|2||bbneat-event: no program at $program (BBNEAT_PROGRAM must be bbneat's full path)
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
  local root=$1
  mkdir -p "$root/bbs/data" "$root/bbs/misc" "$root/usr/local/bin"
  cp "$SAMPLE_HISTORY" "$root/bbs/data/history.dat"
  install -m 755 "$script" "$root/usr/local/bin/bbneat-event"
}
cron_command=$(grep -Ev '^[[:space:]]*(#|$)' "$examples/crontab" | sed -E 's/^([^[:space:]]+[[:space:]]+){5}//')
[[ $(grep -Ecv '^[[:space:]]*(#|$)' "$examples/crontab") == 1 ]] || fail "crontab: expected one line that is not a comment"
service=$examples/bbneat.service
working_directory=$(sed -n 's/^WorkingDirectory=//p' "$service")
exec_start=$(sed -n 's/^ExecStart=//p' "$service")
[[ -n $working_directory && -n $exec_start ]] || fail "bbneat.service: no WorkingDirectory= or ExecStart="
[[ $(sed -n 's/^Type=//p' "$service") == oneshot ]] || fail "bbneat.service: not Type=oneshot"
[[ $(sed -n 's/^TimeoutStartSec=//p' "$service") =~ ^[1-9][0-9]*(s|min)$ ]] ||
  fail "bbneat.service: no TimeoutStartSec= of seconds or minutes"
grep -q '^#OnFailure=' "$service" || fail "bbneat.service: no OnFailure= line to take the # from"

# Two nights on one board: a good one, then one whose history holds no
# day, which leaves the first night's screen and a second line in the log.
for scheduler in cron systemd; do
  root=$scratch/$scheduler
  make_board "$root"
  for history in sample empty; do
    name=$scheduler-$history
    [[ $history == sample ]] || : >"$root/bbs/data/history.dat"
    if [[ $scheduler == cron ]]; then
      # cron hands the line to /bin/sh in the user's home directory.
      run_detached "$scratch" BBNEAT_PROGRAM="$bbneat" /bin/sh -c "$(rooted "$root" "$cron_command")"
    else
      # systemd starts the command in WorkingDirectory=, with its output
      # going to the journal; here it runs as the test's own user, not as
      # User=, which only changes who may write the files.
      read -r -a words <<<"$(rooted "$root" "$exec_start")"
      run_detached "$(rooted "$root" "$working_directory")" BBNEAT_PROGRAM="$bbneat" "${words[@]}"
    fi
    reason="Reason: $root/bbs/data/history.dat holds no complete day"
    expect_scheduled_run "$name" "$history" "$status" "the output (mailed by cron, journalled by systemd)" \
      "$out$err" "$root/bbs/misc/NEAT.ANS" "$reason"
  done
  expect_same_bytes "$scheduler" "$root/bbs/misc/NEAT.ANS" "$reference"
  expect_log "$scheduler" "$root/bbs/data/bbneat-event.log" ok "status 2 $reason"
done

finish_checks
