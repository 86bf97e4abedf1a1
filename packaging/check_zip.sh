#!/usr/bin/env bash
# Checks the Windows .zip that CPack made in a Windows build directory, 32-
# or 64-bit: it holds bbneat.exe for that width, its plain-text guide, the
# event batch, the licence and the sample history (sample\HISTORY.DAT) in
# one folder, the text files with CR LF line
# ends and the guide within 80 columns, and the bbneat.exe taken out of it,
# run as README.TXT says a sysop tries it first (the zip's sample copied
# into an empty folder, under the build's Wine here), writes the same
# screen as the Linux program given as the reference.
#
#   packaging/check_zip.sh WINDOWS_BUILD_DIR LINUX_BBNEAT
set -euo pipefail

usage="usage: check_zip.sh WINDOWS_BUILD_DIR LINUX_BBNEAT"
build=$(cd "${1:?$usage}" && pwd)
reference=$(realpath "${2:?$usage}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
IFS=';' read -r -a wine <<<"$(cached CMAKE_CROSSCOMPILING_EMULATOR)"
((${#wine[@]})) || { echo "$build runs no Windows programs: no Wine was found" >&2; exit 1; }
if [[ $(file -b "$build/bbneat.exe") == PE32+* ]]; then
  width=win64 bits=64-bit kind="PE32+ executable*x86-64"
else
  width=win32 bits=32-bit kind="PE32 executable*Intel 80386"
fi
zip="$build/bbneat-$version-$width.zip"
[[ -f $zip ]] || { echo "no $zip" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

folder="bbneat-$version-$width"
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected_files=$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.TXT" "$folder/bbneat-event.bat" \
  "$folder/bbneat.exe" "$folder/sample/HISTORY.DAT" | sort)
[[ $files == "$expected_files" ]] || fail "files are:"$'\n'"$files"

unzip -q "$zip" -d "$scratch/unpacked"
exe="$scratch/unpacked/$folder/bbneat.exe"
for text in README.TXT bbneat-event.bat LICENSE.txt; do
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
grep -q "^This bbneat.exe is for $bits Windows" "$guide" || fail "README.TXT does not say it is for $bits Windows"
# The licence as LICENSE has it, but for those line ends.
cmp "$scratch/unpacked/$folder/LICENSE.txt" <(sed 's/$/\r/' "$source_dir/LICENSE") ||
  fail "LICENSE.txt is not LICENSE"
# The kind is a pattern, matched unquoted.
[[ $(file "$exe") == *$kind* ]] || fail "bbneat.exe is: $(file -b "$exe"), not $kind"

cmp -s "$scratch/unpacked/$folder/sample/HISTORY.DAT" "$source_dir/sample/data/history.dat" ||
  fail "sample/HISTORY.DAT is not the project's sample history"
mkdir "$scratch/windows" "$scratch/linux"
cp "$scratch/unpacked/$folder/sample/HISTORY.DAT" "$scratch/windows/"
cp "$source_dir/sample/data/history.dat" "$scratch/linux/"
windows_out=$(cd "$scratch/windows" && "${wine[@]}" "$exe" neat.ans </dev/null)
(cd "$scratch/linux" && "$reference" neat.ans </dev/null >/dev/null)
grep -q 'Done\.\.\.' <<<"$windows_out" || fail "bbneat.exe printed: $windows_out"
cmp "$scratch/windows/NEAT.ANS" "$scratch/linux/NEAT.ANS" ||
  fail "bbneat.exe from the zip and the Linux program write different screens"

if ((failures)); then
  echo "$(basename "$zip"): $failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$zip"): files and a run of bbneat.exe as expected"
