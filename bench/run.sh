#!/usr/bin/env bash
# Times whole runs of bbneat, each a process of its own, beside runs of
# /usr/bin/true timed in the same hyperfine session, in two data directories:
# the sample one (a year of history) and one whose history.dat holds
# 1,474,559 bytes (32,767 days and a partial record, the most a run can
# show). Prints the medians, the ratio of each to true's, and peak memory,
# then what hyperfine warned of, apart from the table, and last a verdict
# against the target; exits 1 when the target is missed.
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
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
bbneat=$(realpath "${1:-$source_dir/build/bbneat}")
runs=${RUNS:-1000}
base=${BENCH_DIR:-${TMPDIR:-/tmp}}
true_program=/usr/bin/true
# The target: a run costs no more than 1.20 times starting true, and takes
# no more memory than true.
target_ratio=1.20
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
for data in sample largest; do
  warnings=$scratch/warnings-$data
  [[ -s $warnings ]] || continue
  echo "hyperfine warned, timing true and bbneat in the $data directory:"
  sed -n 's/^ *Warning: /  /p' "$warnings" | sort | uniq -c | sed 's/^ *\([0-9]*\) /  (\1x)/'
  echo
done

echo "Target: within $target_ratio times true's median, and peak memory no more than true's."
if ((${#missed[@]})); then
  echo "Verdict: FAIL"
  printf '  missed in %s\n' "${missed[@]}"
  exit 1
fi
echo "Verdict: PASS"
