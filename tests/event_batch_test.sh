#!/usr/bin/env bash
# The Windows event batch, as packed in the zip, run by cmd.exe under Wine
# against bbneat.exe on copies of the sample data: silent with errorlevel 0
# when the screen was written, the program's output and errorlevel 1 or 2
# otherwise; and the Task Scheduler command of the zip's README.TXT, which
# keeps that output in a log.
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

# case | history in the data directory | the screen file | status | what it prints
old_screen="yesterday's screen"
while IFS='|' read -r name history screen wanted_status wanted_out; do
  dir=$scratch/$name
  mkdir -p "$dir/data"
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
  BBNEAT=$program BBNEAT_DATA=$data BBNEAT_SCREEN=$(windows_path "$dir/$screen")
  export BBNEAT BBNEAT_DATA BBNEAT_SCREEN
  run_cmd "$(windows_path "$batch")"
  expect_status "$name" "$status" "$wanted_status"
  case $wanted_out in
    usage) wanted_out=$usage_report ;;
    no-history) wanted_out="bbneat-event: no history.dat in $BBNEAT_DATA: set BBNEAT_DATA to the board's data directory" ;;
    no-data-directory) wanted_out="bbneat-event: no data directory $BBNEAT_DATA" ;;
    no-program) wanted_out="bbneat-event: no program at $BBNEAT" ;;
  esac
  expect_text "$name" "the output" "$out" "$wanted_out"
  case $name in
    success|screen-elsewhere) expect_same_bytes "$name" "$dir/$screen" "$reference" ;;
    empty-history) expect_text "$name" "the screen file" "$(<"$dir/data/NEAT.ANS")" "" ;;
    *) expect_text "$name" "the screen file" "$(<"$dir/data/NEAT.ANS")" "$old_screen" ;;
  esac
  case $history in
    sample) cmp -s "$dir/data/history.dat" "$SAMPLE_HISTORY" || fail "$name: the history changed" ;;
    none) expect_no_file "$name" "$dir/data/history.dat" ;;
  esac
done <<'EOF'
success|sample|data/NEAT.ANS|0|
screen-elsewhere|sample|misc dir/NEAT.ANS|0|
missing-directory|sample|no/such/dir/NEAT.ANS|1|usage
empty-history|empty|data/NEAT.ANS|1|usage
no-history|none|data/NEAT.ANS|2|no-history
no-data-directory|sample|data/NEAT.ANS|2|no-data-directory
no-program|sample|data/NEAT.ANS|2|no-program
EOF
expect_no_file missing-directory "$scratch/missing-directory/no"

# The Task Scheduler command from README.TXT, with the folder it names for
# bbneat (C:\BBNEAT) in a scratch directory.
task=$(tr -d '\r' <"$guide" | sed -n 's/^ *\/tr "\(cmd \/c C:\\BBNEAT\\.*\)"$/\1/p')
[[ -n $task ]] || fail "README.TXT: no /tr \"cmd /c C:\\BBNEAT\\...\" line"
folder=$scratch/BBNEAT
mkdir -p "$folder"
cp "$batch" "$folder/bbneat-event.bat"
task=${task//'C:\BBNEAT'/$(windows_path "$folder")}
for history in sample empty; do
  name=task-$history
  make_data_dir "$scratch/$name"
  [[ $history == sample ]] || : >"$scratch/$name/history.dat"
  rm -f "$folder/event.log"
  BBNEAT=$(windows_path "$bbneat") BBNEAT_DATA=$(windows_path "$scratch/$name")
  BBNEAT_SCREEN="$BBNEAT_DATA\\NEAT.ANS"
  export BBNEAT BBNEAT_DATA BBNEAT_SCREEN
  run_cmd "$task"
  log=$(tr -d '\r' <"$folder/event.log" 2>/dev/null) || fail "$name: no event.log"
  expect_text "$name" "the console output" "$out" ""
  expect_scheduled_run "$name" "$history" "$status" event.log "$log" "$scratch/$name/NEAT.ANS"
done

finish_checks
