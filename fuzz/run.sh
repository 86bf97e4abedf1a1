#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from its seed corpus
# (fuzz/corpus/TARGET, copied, so the seeds stay as committed), and fails on
# the first finding: a failed property, a sanitizer report, a leak, a hang.
#
#   fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
#
# BUILD_DIR is a build configured with -DBBNEAT_FUZZ=ON and Clang:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBBNEAT_FUZZ=ON
set -euo pipefail

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]}" && pwd)
seconds=${2:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for target in argument history windows_command_line; do
  program="$build/fuzz/${target}_fuzzer"
  [[ -x $program ]] || { echo "no $program: build with -DBBNEAT_FUZZ=ON" >&2; exit 1; }
  corpus="$scratch/$target-corpus"
  mkdir -p "$corpus" "$scratch/$target-findings"
  if [[ -d $fuzz_dir/corpus/$target ]]; then cp "$fuzz_dir/corpus/$target"/* "$corpus/"; fi
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$scratch/$target-findings/")
  [[ -f $fuzz_dir/$target.dict ]] && options+=(-dict="$fuzz_dir/$target.dict")
  echo "== $target: $seconds s from $(ls "$corpus" | wc -l) seeds"
  # The argument target makes its test board under TMPDIR; a crash leaves it
  # behind, and the scratch directory takes it away.
  if TMPDIR="$scratch" "$program" "${options[@]}" "$corpus" >"$scratch/$target.log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added)|cov: ' "$scratch/$target.log" | tail -n3
  else
    status=1
    tail -n 40 "$scratch/$target.log"
    for finding in "$scratch/$target-findings"/*; do
      [[ -e $finding ]] || continue
      echo "-- finding $(basename "$finding"), $(stat -c %s "$finding") bytes:"
      od -A d -t x1z "$finding" | head -n 20
    done
  fi
done
exit "$status"
