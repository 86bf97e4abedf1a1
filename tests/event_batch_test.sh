#!/usr/bin/env bash
# The Windows event batch, as packed in the zip, run by cmd.exe under Wine
# against bbneat.exe on copies of the sample data: silent with errorlevel 0
# when the screen was written, the program's output, its reason line last,
# and errorlevel 1 when bbneat failed (an empty history's reason included,
# and whatever a variable named ERRORLEVEL holds), leaving yesterday's
# screen, and a message and errorlevel 2 when it cannot run bbneat; each run
# adds a line to its log, the date and time and "ok" or what failed. Then the batch CALLed
# from a board's own event batch, which goes on after it, and the Task
# Scheduler command of the zip's README.TXT.
#
#   event_batch_test.sh WINE_RUNNER BBNEAT_EXE EVENT_BATCH WINDOWS_README SAMPLE_HISTORY
set -euo pipefail
usage="usage: event_batch_test.sh WINE_RUNNER BBNEAT_EXE EVENT_BATCH WINDOWS_README SAMPLE_HISTORY"
wine_runner=$(realpath "${1:?$usage}")
bbneat=$(realpath "${2:?$usage}")
batch=$(realpath "${3:?$usage}")
guide=$(realpath "${4:?$usage}")
SAMPLE_HISTORY=$(realpath "${5:?$usage}")
source "$(dirname "$0")/support/script_checks.sh"
# The settings the batch reads, none of them from the test's own
# environment.
unset BBNEAT BBNEAT_PROGRAM BBNEAT_DATA BBNEAT_SCREEN BBNEAT_LOG

# Wine's drive Z: is the root of the Unix file system.
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

make_data_dir "$scratch/reference"
(cd "$scratch/reference" && "$wine_runner" "$bbneat" NEAT.ANS </dev/null >/dev/null)
reference=$scratch/reference/NEAT.ANS
[[ -s $reference ]] || { echo "bbneat.exe wrote no reference screen" >&2; exit 1; }

# run_cmd COMMAND_LINE, with the batch's settings in the environment: sets
# status and out (its CRs taken away).
run_cmd() {
  set +e
  out=$(cd "$scratch" && "$wine_runner" cmd /c "$1" </dev/null 2>&1)
  status=$?
  set -e
  out=${out//$'\r'/}
}

# The log's time stamps: %DATE% as this cmd.exe gives it today, and %TIME%
# in any of its forms ("14:05:33.21", " 0:10:01,23", or Wine's "12:13 PM").
today=$(cd "$scratch" && "$wine_runner" cmd /c 'echo %DATE%' </dev/null 2>/dev/null | tr -d '\r')
[[ -n $today ]] || { echo "cmd.exe gives no %DATE%" >&2; exit 1; }
log_stamp="$(sed 's/[][\.*^$/]/\\&/g' <<<"$today") [ 0-2]?[0-9]:[0-5][0-9](:[0-5][0-9]([.,][0-9]+)?)?( [AP]M)?"

# Each case runs the batch copied into a folder of its own, where it keeps
# its log.
# case | history in the data directory | the screen file | status |
# bbneat's status | its reason line, or what the batch prints instead
old_screen="yesterday's screen"
while IFS='|' read -r name history screen wanted_status bbneat_status wanted_out; do
  dir=$scratch/$name
  mkdir -p "$dir/data" "$dir/BBNEAT"
  cp "$batch" "$dir/BBNEAT/bbneat-event.bat"
  [[ $name == missing-directory ]] || mkdir -p "$(dirname "$dir/$screen")"
  case $history in
    sample) cp "$SAMPLE_HISTORY" "$dir/data/history.dat" ;;
    empty) : >"$dir/data/history.dat" ;;
    none) ;;
  esac
  printf '%s' "$old_screen" >"$dir/data/NEAT.ANS"
  data=$(windows_path "$dir/data")
  program=$(windows_path "$bbneat")
  case $name in
    no-data-directory) data=$(windows_path "$dir/no such dir") ;;
    no-program) program=$(windows_path "$dir/bbneat.exe") ;;
  esac
  BBNEAT_PROGRAM=$program BBNEAT_DATA=$data BBNEAT_SCREEN=$(windows_path "$dir/$screen")
  export BBNEAT_PROGRAM BBNEAT_DATA BBNEAT_SCREEN
  log=$dir/BBNEAT/bbneat-event.log
  # Switches of the sysop's own: the batch sets its own for the run.
  [[ $name != switches-in-the-environment ]] || export BBNEAT=/Q
  # The board's batch set a variable of the errorlevel's name, which
  # %ERRORLEVEL% would give instead of bbneat's.
  [[ $name != errorlevel-set-by-the-board ]] || export ERRORLEVEL=0
  if [[ $name == log-elsewhere ]]; then
    log=$dir/event.log
    BBNEAT_LOG=$(windows_path "$log")
    export BBNEAT_LOG
  fi
  run_cmd "$(windows_path "$dir/BBNEAT/bbneat-event.bat")"
  unset BBNEAT BBNEAT_LOG ERRORLEVEL
  expect_status "$name" "$status" "$wanted_status"
  wanted_out=${wanted_out//'$data'/$BBNEAT_DATA}
  wanted_out=${wanted_out//'$screen'/${BBNEAT_SCREEN^^}}
  wanted_out=${wanted_out//'$program'/$BBNEAT_PROGRAM}
  case $wanted_status in
    0) logged=ok ;;
    1) logged="status $bbneat_status $wanted_out"
       wanted_out=$(failure_report "$bbneat_status" "$wanted_out") ;;
    2) logged="not run: $wanted_out"
       wanted_out="bbneat-event: $wanted_out" ;;
  esac
  expect_text "$name" "the output" "$out" "$wanted_out"
  expect_log "$name" "$log" "$logged"
  [[ $name != log-elsewhere ]] || expect_no_file "$name" "$dir/BBNEAT/bbneat-event.log"
  case $wanted_status in
    0) expect_same_bytes "$name" "$dir/$screen" "$reference" ;;
    # Every failure, the history's too, leaves yesterday's screen.
    *) expect_text "$name" "the screen file" "$(<"$dir/data/NEAT.ANS")" "$old_screen" ;;
  esac
  case $history in
    sample) cmp -s "$dir/data/history.dat" "$SAMPLE_HISTORY" || fail "$name: the history changed" ;;
    none) expect_no_file "$name" "$dir/data/history.dat" ;;
  esac
done <<'EOF'
success|sample|data/NEAT.ANS|0|0|
screen-elsewhere|sample|misc dir/NEAT.ANS|0|0|
switches-in-the-environment|sample|data/NEAT.ANS|0|0|
log-elsewhere|sample|data/NEAT.ANS|0|0|
missing-directory|sample|no/such/dir/NEAT.ANS|1|3|Reason: cannot open $screen for writing: Path not found
empty-history|empty|data/NEAT.ANS|1|2|Reason: $data\history.dat holds no complete day
errorlevel-set-by-the-board|empty|data/NEAT.ANS|1|2|Reason: $data\history.dat holds no complete day
no-history|none|data/NEAT.ANS|1|2|Reason: cannot open $data\history.dat: File not found
no-data-directory|sample|data/NEAT.ANS|2||no data directory $data
no-program|sample|data/NEAT.ANS|2||no program at $program
EOF
expect_no_file missing-directory "$scratch/missing-directory/no"

# Two nights, a good one and one whose history holds no day, on one board:
# first the batch CALLed from the board's own event batch, which must go on
# after it in its own directory with the batch's errorlevel; then the Task
# Scheduler command from README.TXT, with the folder it names for bbneat
# (C:\BBNEAT) in a scratch directory. The second night leaves the first
# night's screen, and the log holds a line for each.
task=$(tr -d '\r' <"$guide" | sed -n 's/^ *\/tr "\(cmd \/c C:\\BBNEAT\\.*\)"$/\1/p')
[[ -n $task ]] || fail "README.TXT: no /tr \"cmd /c C:\\BBNEAT\\...\" line"
for scheduler in event task; do
  folder=$scratch/$scheduler/BBNEAT
  mkdir -p "$folder" "$scratch/$scheduler/board"
  cp "$batch" "$folder/bbneat-event.bat"
  make_data_dir "$scratch/$scheduler/data"
  BBNEAT_PROGRAM=$(windows_path "$bbneat") BBNEAT_DATA=$(windows_path "$scratch/$scheduler/data")
  BBNEAT_SCREEN="$BBNEAT_DATA\\NEAT.ANS"
  export BBNEAT_PROGRAM BBNEAT_DATA BBNEAT_SCREEN
  board=$(windows_path "$scratch/$scheduler/board")
  printf '@echo off\r\ncd /d %s\r\ncall %s\r\necho after errorlevel %%ERRORLEVEL%% in %%CD%%\r\n' \
    "$board" "$(windows_path "$folder/bbneat-event.bat")" >"$scratch/$scheduler/board/EVENT.BAT"
  for history in sample empty; do
    name=$scheduler-$history
    [[ $history == sample ]] || : >"$scratch/$scheduler/data/history.dat"
    if [[ $scheduler == event ]]; then
      run_cmd "$board\\EVENT.BAT"
      # The errorlevel that the board's batch saw is the batch's status.
      if [[ $out =~ (^|$'\n')"after errorlevel "(-?[0-9]+)" in "([^$'\n']*)$ ]]; then
        status=${BASH_REMATCH[2]}
        [[ ${BASH_REMATCH[3]} == "$board" ]] ||
          fail "$name: the board's batch went on in ${BASH_REMATCH[3]}, not in $board"
        out=${out%"${BASH_REMATCH[0]}"}
      else
        fail "$name: the board's batch did not go on after the CALL:"$'\n'"$out"
      fi
    else
      run_cmd "${task//'C:\BBNEAT'/$(windows_path "$folder")}"
    fi
    reason="Reason: $BBNEAT_DATA\\history.dat holds no complete day"
    expect_scheduled_run "$name" "$history" "$status" "the console output" "$out" \
      "$scratch/$scheduler/data/NEAT.ANS" "$reason"
  done
  expect_same_bytes "$scheduler" "$scratch/$scheduler/data/NEAT.ANS" "$reference"
  expect_log "$scheduler" "$folder/bbneat-event.log" ok "status 2 $reason"
done

finish_checks
