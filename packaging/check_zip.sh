#!/usr/bin/env bash
# Checks the Windows .zip that CPack made in the Windows build directory: it
# holds bbneat.exe and the README in one folder, and the bbneat.exe taken
# out of it runs (under Wine here) and writes the same screen as the Linux
# program given as the reference.
#
#   packaging/check_zip.sh WINDOWS_BUILD_DIR LINUX_BBNEAT
set -euo pipefail

build=$(cd "${1:?usage: check_zip.sh WINDOWS_BUILD_DIR LINUX_BBNEAT}" && pwd)
reference=$(realpath "${2:?usage: check_zip.sh WINDOWS_BUILD_DIR LINUX_BBNEAT}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip="$build/bbneat-$version-win64.zip"
[[ -f $zip ]] || { echo "no $zip" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

folder="bbneat-$version-win64"
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected_files=$(printf '%s\n' "$folder/README.md" "$folder/bbneat.exe" | sort)
[[ $files == "$expected_files" ]] || fail "files are:"$'\n'"$files"

unzip -q "$zip" -d "$scratch/unpacked"
exe="$scratch/unpacked/$folder/bbneat.exe"
cmp "$scratch/unpacked/$folder/README.md" "$source_dir/README.md" || fail "the README is not the project's"
[[ $(file "$exe") == *"PE32+ executable"*"x86-64"* ]] || fail "bbneat.exe is: $(file -b "$exe")"

for run in windows linux; do
  mkdir "$scratch/$run"
  cp "$source_dir/sample/data/history.dat" "$scratch/$run/"
done
windows_out=$(cd "$scratch/windows" && "$source_dir/cmake/run-under-wine.sh" "$exe" neat.ans </dev/null)
(cd "$scratch/linux" && "$reference" neat.ans </dev/null >/dev/null)
grep -q 'Done\.\.\.' <<<"$windows_out" || fail "bbneat.exe printed: $windows_out"
cmp "$scratch/windows/NEAT.ANS" "$scratch/linux/NEAT.ANS" ||
  fail "bbneat.exe from the zip and the Linux program write different screens"

if ((failures)); then
  echo "$(basename "$zip"): $failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$zip"): files and a run of bbneat.exe as expected"
