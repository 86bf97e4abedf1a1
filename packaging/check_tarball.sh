#!/usr/bin/env bash
# Checks a Linux tarball that packaging/linux_tarball.sh made from
# BUILD_DIR: its name, that it holds exactly what `cmake --install` puts
# under a prefix, in one folder of its name, owned by root with fixed modes
# and one time; that its program is linked alone (no loader, no shared
# library) for the architecture the name says; that its licence, release
# notes and sample history are the project's; and that its program, run as
# the README says a sysop tries it first (the sample copied into an empty
# directory), says Done... and writes the same screen as REFERENCE_BBNEAT,
# a program built for this machine. A program of another architecture runs
# under the build's emulator (qemu-user).
#
#   packaging/check_tarball.sh TARBALL BUILD_DIR REFERENCE_BBNEAT
set -euo pipefail
usage="usage: check_tarball.sh TARBALL BUILD_DIR REFERENCE_BBNEAT"
tarball=$(realpath "${1:?$usage}")
build=$(cd "${2:?$usage}" && pwd)
reference=$(realpath "${3:?$usage}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
IFS=';' read -r -a emulator <<<"$(cached BBNEAT_PROGRAM_EMULATOR)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

name=$(basename "$tarball" .tar.gz)
[[ $name =~ ^bbneat-${version//./\\.}-linux-(x86_64|arm64|armhf)$ ]] ||
  { echo "$(basename "$tarball") is not named bbneat-$version-linux-ARCH.tar.gz" >&2; exit 1; }
architecture=${BASH_REMATCH[1]}

# Every member, as tar lists it (gzip failing the listing on a damaged
# tarball), in the one folder, owned by root: directories and the program
# mode 755, the rest 644, all with one time.
listing=$(tar -tvzf "$tarball" --numeric-owner) ||
  { echo "tar cannot list $(basename "$tarball") (above)" >&2; exit 1; }
members=$(awk '{ print $1, $2, $6 }' <<<"$listing" | LC_ALL=C sort -k3)
expected=$({
  printf 'drwxr-xr-x 0/0 %s/\n' "$name" "$name"/{bin,share,share/man,share/man/man1} \
    "$name"/share/doc{,/bbneat,/bbneat/examples,/bbneat/examples/sample}
  printf -- '-rwxr-xr-x 0/0 %s\n' "$name/bin/bbneat"
  printf -- '-rw-r--r-- 0/0 %s\n' "$name"/share/man/man1/bbneat.1.gz \
    "$name"/share/doc/bbneat/{README.md,LICENSE,changelog.gz} \
    "$name"/share/doc/bbneat/examples/{bbneat-event,bbneat.service,bbneat.timer,crontab,sample/history.dat}
} | LC_ALL=C sort -k3)
[[ $members == "$expected" ]] || fail "the members are"$'\n'"$members"$'\n'"where expected are"$'\n'"$expected"
(($(awk '{ print $4, $5 }' <<<"$listing" | sort -u | wc -l) == 1)) || fail "the members carry more than one time"

tar -xzf "$tarball" -C "$scratch"
root=$scratch/$name
doc=$root/share/doc/bbneat
program=$root/bin/bbneat
header=$(readelf -h "$program")
case $(sed -n 's/^ *Machine: *//p' <<<"$header") in
  "Advanced Micro Devices X86-64") machine=x86_64 ;;
  AArch64) machine=arm64 ;;
  ARM) [[ $header == *"hard-float ABI"* ]] && machine=armhf || machine=armel ;;
  *) machine=unknown ;;
esac
[[ $machine == "$architecture" ]] || fail "bin/bbneat is for $machine, the name says $architecture"
readelf -l "$program" | grep -q 'Requesting program interpreter' && fail "bin/bbneat asks for a dynamic loader"
readelf -d "$program" | grep -q '(NEEDED)' && fail "bin/bbneat needs shared libraries"
[[ $(file "$program") == *"not stripped"* ]] && fail "bin/bbneat is not stripped"
cmp -s "$doc/LICENSE" "$source_dir/LICENSE" || fail "LICENSE is not the project's"
cmp -s <(zcat "$doc/changelog.gz") "$source_dir/NEWS" || fail "changelog.gz is not the project's NEWS"
cmp -s "$doc/examples/sample/history.dat" "$source_dir/sample/data/history.dat" ||
  fail "examples/sample/history.dat is not the project's sample history"
grep -q "^\.TH BBNEAT 1 .*\"bbneat $version\"" <(zcat "$root/share/man/man1/bbneat.1.gz") ||
  fail "the manual page does not name version $version"

# Tried first as the README tells: the sample copied into an empty
# directory and the program run there.
mkdir "$scratch/try" "$scratch/reference"
cp "$doc/examples/sample/history.dat" "$scratch/try/"
cp "$source_dir/sample/data/history.dat" "$scratch/reference/"
out=$(cd "$scratch/try" && "${emulator[@]}" "$program" neat.ans </dev/null 2>&1) ||
  fail "bin/bbneat ended with a failure: $out"
grep -q 'Done\.\.\.' <<<"$out" || fail "bin/bbneat printed: $out"
(cd "$scratch/reference" && env -u BBNEAT "$reference" neat.ans </dev/null >/dev/null)
cmp "$scratch/try/NEAT.ANS" "$scratch/reference/NEAT.ANS" ||
  fail "bin/bbneat and $reference write different screens for the sample"

if ((failures)); then
  echo "$(basename "$tarball"): $failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$tarball"): files, modes and a run of the sample as expected${emulator:+ (under ${emulator[0]##*/})}"
