#!/usr/bin/env bash
# Times whole runs of bbneat, each a process of its own, beside runs of
# /usr/bin/true timed in the same hyperfine session, in two data directories:
# the sample one (a year of history) and one whose history.dat holds
# 1,474,559 bytes (32,767 days and a partial record, the most a run can
# show). Prints the medians, the ratio of each to true's, and peak memory;
# then the system calls of one run in the sample directory beside those of
# the floor (bench/floor.c: the same kinds of calls made as simply as C
# allows); then what hyperfine warned of, apart from the table, and last a
# verdict against the target; exits 1 when the target is missed.
#
#   bench/run.sh [BBNEAT]
#
# BBNEAT is the program to time: build/bbneat unless given, or an installed
# one (bench/run.sh /usr/bin/bbneat). Settings from the environment:
#   RUNS       timed runs per command (1000)
#   BENCH_DIR  where the data directories are made ($TMPDIR or /tmp); its
#              file system is part of what is measured, since each run
#              rewrites the screen file
#
# Needs hyperfine (Debian's package), GNU time (/usr/bin/time) and findmnt.
# The system calls are counted with strace, the floor built with cc; without
# strace the script says so, counts none and leaves them out of the verdict.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
bbneat=$(realpath "${1:-$source_dir/build/bbneat}")
runs=${RUNS:-1000}
base=${BENCH_DIR:-${TMPDIR:-/tmp}}
true_program=/usr/bin/true
# The target: a run costs no more than 1.20 times starting true, and takes
# no more memory than true, and the sample run makes at most 74 system calls.
target_ratio=1.20
target_calls=74
for tool in hyperfine /usr/bin/time findmnt; do
  command -v "$tool" >/dev/null || { echo "bench/run.sh needs $tool" >&2; exit 1; }
done
[[ -x $bbneat ]] || { echo "no program at $bbneat (build it first)" >&2; exit 1; }

# With its output redirected, bbneat clears the controlling terminal; a
# session of its own has none, as in a board's nightly event.
if [[ -z ${BBNEAT_BENCH_DETACHED:-} ]]; then
  BBNEAT_BENCH_DETACHED=1 exec setsid --wait "$0" "$@"
fi

scratch=$(mktemp -d "$base/bbneat-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/sample" "$scratch/largest"
cp "$source_dir/sample/data/history.dat" "$scratch/sample/"
# The sample year over and over, cut to the largest length a run can show.
largest_length=1474559
for ((i = 0; i < 90; i++)); do cat "$source_dir/sample/data/history.dat"; done |
  head -c "$largest_length" >"$scratch/largest/history.dat"
[[ $(stat -c %s "$scratch/largest/history.dat") == "$largest_length" ]]

for data in sample largest; do
  out=$(cd "$scratch/$data" && "$bbneat" neat.ans </dev/null)
  grep -q 'Done\.\.\.' <<<"$out" || { echo "bbneat fails in the $data directory:"$'\n'"$out" >&2; exit 1; }
done

# Median in milliseconds of each command, in the order given, from
# hyperfine's CSV: command,mean,stddev,median,user,system,min,max. What
# hyperfine warns of goes to $scratch/warnings-DIR, to be shown after the
# table.
medians() {
  local dir=$1
  shift
  (cd "$dir" && hyperfine --shell=none --warmup 50 --runs "$runs" --style none \
     --export-csv "$scratch/times.csv" "$@" >/dev/null 2>>"$scratch/warnings-$(basename "$dir")")
  awk -F, 'NR > 1 { printf "%.3f\n", $4 * 1000 }' "$scratch/times.csv"
}

# Largest resident set of 20 runs, in KiB.
peak_memory() {
  local dir=$1
  shift
  (cd "$dir" && for ((i = 0; i < 20; i++)); do
     /usr/bin/time -f %M "$@" </dev/null 2>&1 >/dev/null | tail -n1
   done) | sort -n | tail -n1
}

row() { printf '%-34s %10s %10s %12s\n' "$@"; }

# The system calls of one run of a program in a data directory, standard
# input and output redirected, as strace -f -c counts them: the calls
# column of its total line. Prints nothing when strace fails; what it said
# is then in $scratch/strace-NAME.
system_calls() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && strace -f -c -o "$scratch/calls-$name" "$@" \
     </dev/null >"$scratch/output-$name" 2>"$scratch/strace-$name") || return 0
  awk '$NF == "total" { print $4 }' "$scratch/calls-$name"
}

echo "program:     $bbneat"
echo "             $(file -b "$bbneat" | cut -d, -f1-2,4)"
echo "data on:     $(findmnt -n -o FSTYPE --target "$scratch") ($scratch)"
echo "runs:        $runs timed per command, after 50 warm-up runs"
echo
row "" "median" "÷ true" "peak memory"
missed=()
for data in sample largest; do
  size=$(stat -c %s "$scratch/$data/history.dat")
  mapfile -t times < <(medians "$scratch/$data" "$true_program" "$bbneat neat.ans")
  true_memory=$(peak_memory "$scratch/$data" "$true_program")
  memory=$(peak_memory "$scratch/$data" "$bbneat" neat.ans)
  ratio=$(awk -v a="${times[1]}" -v b="${times[0]}" 'BEGIN { printf "%.2f", a / b }')
  row "$true_program" "${times[0]} ms" "1.00" "$true_memory KiB"
  row "bbneat, $data ($size bytes)" "${times[1]} ms" "$ratio" "$memory KiB"
  awk -v r="$ratio" -v t="$target_ratio" 'BEGIN { exit !(r > t) }' &&
    missed+=("$data: $ratio times true's median")
  ((memory <= true_memory)) || missed+=("$data: $memory KiB against true's $true_memory KiB")
done

echo
# The run counted is the sample one, on a screen file already there, as the
# timed runs have it (the nightly run); the first run is shown beside it. The floor has a directory of its own, made alike, so
# that its bytes never stand in bbneat's screen file.
calls=
if ! command -v strace >/dev/null; then
  echo "System calls: not counted, as strace is missing: neither bbneat's nor the"
  echo "floor's are shown, and the verdict leaves them out."
else
  calls=$(system_calls bbneat "$scratch/sample" "$bbneat" neat.ans)
  grep -q 'Done\.\.\.' "$scratch/output-bbneat" || calls=
fi
if command -v strace >/dev/null && [[ -z $calls ]]; then
  echo "System calls: not counted, as strace could not count bbneat's run; the"
  echo "verdict leaves them out. strace said:"
  sed 's/^/  /' "$scratch/strace-bbneat"
elif [[ -n $calls ]]; then
  mkdir "$scratch/floor"
  cp "$scratch/sample/history.dat" "$scratch/sample/NEAT.ANS" "$scratch/floor/"
  if ! command -v cc >/dev/null; then
    floor_calls="not built: no cc"
  elif ! cc -static -O2 -o "$scratch/floor/floor" "$source_dir/bench/floor.c"; then
    floor_calls="not built: cc -static failed"
  else
    floor_calls=$(system_calls floor "$scratch/floor" ./floor)
    [[ -n $floor_calls ]] || floor_calls="not counted: failed under strace"
  fi
  # The first run, in a directory with the history alone, makes the screen
  # file; shown beside the nightly one, the verdict is on the nightly one.
  mkdir "$scratch/first"
  cp "$scratch/sample/history.dat" "$scratch/first/"
  first_calls=$(system_calls first "$scratch/first" "$bbneat" neat.ans)
  grep -q 'Done\.\.\.' "$scratch/output-first" || first_calls="not counted"
  printf '%-34s %12s\n' "" "system calls" "bbneat, sample, output redirected" "$calls" \
    "bbneat, first run (no screen file)" "$first_calls" \
    "the floor (bench/floor.c)" "$floor_calls"
  echo "(as strace -f -c counts them; the floor makes the same kinds of calls as"
  echo "simply as C allows)"
  ((calls <= target_calls)) || missed+=("sample: $calls system calls")
fi

echo
for data in sample largest; do
  warnings=$scratch/warnings-$data
  [[ -s $warnings ]] || continue
  echo "hyperfine warned, timing true and bbneat in the $data directory:"
  sed -n 's/^ *Warning: /  /p' "$warnings" | sort | uniq -c | sed 's/^ *\([0-9]*\) /  (\1x)/'
  echo
done

if [[ -n $calls ]]; then
  echo "Target: within $target_ratio times true's median, peak memory no more than true's,"
  echo "        and at most $target_calls system calls."
else
  echo "Target: within $target_ratio times true's median, and peak memory no more than true's"
  echo "        (and at most $target_calls system calls, not counted here)."
fi
if ((${#missed[@]})); then
  echo "Verdict: FAIL"
  printf '  missed in %s\n' "${missed[@]}"
  exit 1
fi
echo "Verdict: PASS"
