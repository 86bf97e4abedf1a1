#!/usr/bin/env bash
# Checks the DOS .zip that `cpack --preset dos` made in the DOS build
# directory, under its 8.3 name (BBNEAT13.ZIP for 1.3.0): BBNEAT.COM,
# README.TXT, FILE_ID.DIZ, LICENSE.TXT and BBEVENT.BAT at its top (where
# board software looks for the description) and the sample history in
# SAMPLE\HISTORY.DAT, texts as DOS shows them (code
# page 437, CR LF, README.TXT and BBEVENT.BAT within 80 columns, FILE_ID.DIZ
# within 10 lines of 45 characters), and the BBNEAT.COM taken out of it run
# under DOSBox, writing the same screen as the Linux program given as the
# reference.
#
#   packaging/check_dos_zip.sh DOS_BUILD_DIR LINUX_BBNEAT
set -euo pipefail

build=$(cd "${1:?usage: check_dos_zip.sh DOS_BUILD_DIR LINUX_BBNEAT}" && pwd)
reference=$(realpath "${2:?usage: check_dos_zip.sh DOS_BUILD_DIR LINUX_BBNEAT}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
IFS=. read -r major minor _ <<<"$version"
zip="$build/BBNEAT$major$minor.ZIP"
[[ $(cached BBNEAT_DOS_ZIP) == "$(basename "$zip")" ]] ||
  { echo "the build names the DOS zip $(cached BBNEAT_DOS_ZIP), not $(basename "$zip")" >&2; exit 1; }
[[ -f $zip ]] || { echo "no $zip" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

files=$(unzip -Z1 "$zip" | sort)
[[ $files == $'BBEVENT.BAT\nBBNEAT.COM\nFILE_ID.DIZ\nLICENSE.TXT\nREADME.TXT\nSAMPLE/HISTORY.DAT' ]] ||
  fail "files are:"$'\n'"$files"
unzip -q "$zip" -d "$scratch/unpacked"
# (The built bbneat.com, whose size the DOS tests hold within 24 KB.)
cmp -s "$scratch/unpacked/BBNEAT.COM" "$build/bbneat.com" || fail "BBNEAT.COM is not the built bbneat.com"
cmp -s "$scratch/unpacked/SAMPLE/HISTORY.DAT" "$source_dir/sample/data/history.dat" ||
  fail "SAMPLE/HISTORY.DAT is not the project's sample history"

# A DOS text: printable code page 437 bytes (no control byte, no DEL, no
# 0xFF) in lines ended by CR LF, the last one too, each of at most $2
# characters, at most $3 lines; naming the version unless $4 says "unnamed".
check_text() {
  local file=$scratch/unpacked/$1 width=$2 most_lines=$3 named=${4:-named}
  [[ -f $file ]] || { fail "no $1"; return; }
  local others lines crs long
  others=$(LC_ALL=C tr -d '\r\n\040-\176\200-\376' <"$file" | wc -c)
  ((others == 0)) || fail "$1 holds $others control byte(s)"
  lines=$(LC_ALL=C tr -cd '\n' <"$file" | wc -c)
  crs=$(LC_ALL=C tr -cd '\r' <"$file" | wc -c)
  ((crs == lines)) || fail "$1 has $crs CR for $lines LF"
  ((lines == $(LC_ALL=C grep -c $'\r$' "$file"))) || fail "$1 has lines not ended by CR LF"
  [[ $(tail -c 2 "$file" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "$1 does not end with CR LF"
  long=$(LC_ALL=C awk -v w="$width" '{ sub(/\r$/, "") } length($0) > w { print NR ": " $0 }' "$file")
  [[ -z $long ]] || fail "$1 has lines over $width characters:"$'\n'"$long"
  ((lines <= most_lines)) || fail "$1 has $lines lines, more than $most_lines"
  [[ $named == unnamed ]] || grep -q "$version" "$file" || fail "$1 does not name version $version"
}
check_text README.TXT 80 10000
check_text FILE_ID.DIZ 45 10
check_text BBEVENT.BAT 80 100 unnamed
# The licence and the event batch as the project keeps them, but for their
# DOS line ends.
cmp -s <(tr -d '\r' <"$scratch/unpacked/LICENSE.TXT") "$source_dir/LICENSE" || fail "LICENSE.TXT is not the project's LICENSE"
cmp -s <(tr -d '\r' <"$scratch/unpacked/BBEVENT.BAT") "$source_dir/examples/BBEVENT.BAT" ||
  fail "BBEVENT.BAT is not the project's examples/BBEVENT.BAT"

# README.TXT shows the event batch as examples/BBEVENT.BAT holds it.
while IFS= read -r line; do
  LC_ALL=C grep -qF "  $line"$'\r' "$scratch/unpacked/README.TXT" ||
    fail "README.TXT does not show the event batch's line: $line"
done < <(grep -v '^REM' "$source_dir/examples/BBEVENT.BAT")

# BBNEAT.COM run alone, then BBEVENT.BAT as packed, with BBNEAT.COM where
# the batch expects it, CALLed as a board's nightly batch would.
mkdir -p "$scratch/dos/DATA" "$scratch/dos/RG/DATA" "$scratch/dos/RG/MISC" "$scratch/linux"
cp "$scratch/unpacked/BBNEAT.COM" "$scratch/dos/"
cp "$scratch/unpacked/BBNEAT.COM" "$scratch/unpacked/BBEVENT.BAT" "$scratch/dos/RG/"
cp "$scratch/unpacked/SAMPLE/HISTORY.DAT" "$scratch/dos/DATA/"
cp "$source_dir/sample/data/history.dat" "$scratch/dos/RG/DATA/"
cp "$source_dir/sample/data/history.dat" "$scratch/linux/"
printf '%s\r\n' 'CD \DATA' 'C:\BBNEAT.COM C:\NEAT.ANS > C:\BANNER.TXT' 'SET PATH=C:\RG;Z:\' \
  'CALL C:\RG\BBEVENT.BAT' 'IF ERRORLEVEL 1 ECHO BBEVENT.BAT failed> C:\FAILED.TXT' 'CD \' >"$scratch/dos/RUN.BAT"
"$source_dir/cmake/run-under-dosbox.sh" "$scratch/dos"
(cd "$scratch/linux" && env -u BBNEAT "$reference" neat.ans </dev/null >/dev/null)
grep -q 'Done\.\.\.' "$scratch/dos/BANNER.TXT" || fail "BBNEAT.COM printed: $(cat "$scratch/dos/BANNER.TXT")"
cmp "$scratch/dos/NEAT.ANS" "$scratch/linux/NEAT.ANS" ||
  fail "BBNEAT.COM from the zip and the Linux program write different screens"
# (DOSBox makes the file of a redirection whether IF holds or not.)
[[ ! -s $scratch/dos/FAILED.TXT ]] || fail "BBEVENT.BAT ended with ERRORLEVEL 1 or more"
grep -q 'Done\.\.\.' "$scratch/dos/RG/BBNEAT.LOG" ||
  fail "BBEVENT.BAT logged: $(cat "$scratch/dos/RG/BBNEAT.LOG" 2>/dev/null)"
cmp "$scratch/dos/RG/MISC/NEAT.ANS" "$scratch/linux/NEAT.ANS" ||
  fail "BBEVENT.BAT from the zip did not write the screen the Linux program writes"

if ((failures)); then
  echo "$(basename "$zip"): $failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$zip"): files, texts and a run of BBNEAT.COM as expected"
