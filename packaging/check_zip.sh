#!/usr/bin/env bash
# Checks the Windows .zip that CPack made in the Windows build directory: it
# holds bbneat.exe, its plain-text guide and the event batch in one folder,
# the text files with CR LF line ends and the guide within 80 columns, and
# the bbneat.exe taken out of it runs (under Wine here) and writes the same
# screen as the Linux program given as the reference.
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
expected_files=$(printf '%s\n' "$folder/README.TXT" "$folder/bbneat-event.bat" "$folder/bbneat.exe" | sort)
[[ $files == "$expected_files" ]] || fail "files are:"$'\n'"$files"

unzip -q "$zip" -d "$scratch/unpacked"
exe="$scratch/unpacked/$folder/bbneat.exe"
for text in README.TXT bbneat-event.bat; do
  # Every line ends with CR LF, and none holds a CR of its own.
  if LC_ALL=C grep -qv $'\r$' "$scratch/unpacked/$folder/$text" ||
     [[ $(tr -cd '\r' <"$scratch/unpacked/$folder/$text" | wc -c) != $(wc -l <"$scratch/unpacked/$folder/$text") ]]; then
    fail "$text has a line that does not end with CR LF"
  fi
done
guide="$scratch/unpacked/$folder/README.TXT"
LC_ALL=C awk '{ sub(/\r$/, "") } length > 80 { print FILENAME ":" FNR ": " length " columns"; bad = 1 } END { exit bad }' "$guide" ||
  fail "README.TXT has lines over 80 columns"
LC_ALL=C grep -q '[^[:print:][:space:]]' "$guide" && fail "README.TXT holds bytes that are not printable ASCII"
grep -q "^Version $version"$'\r$' "$guide" || fail "README.TXT does not name version $version"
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
