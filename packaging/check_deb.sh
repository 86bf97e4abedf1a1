#!/usr/bin/env bash
# Checks the Debian package that CPack made in a build directory: its
# metadata, its file list, that it installs into a scratch root, and that
# the installed program runs there, and copied alone into an empty root, and
# writes the same screen as the program that was built.
#
#   packaging/check_deb.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: check_deb.sh BUILD_DIR}" && pwd)
sample=$(cd "$(dirname "$0")/../sample/data" && pwd)
shopt -s nullglob
debs=("$build"/bbneat_*.deb)
((${#debs[@]} == 1)) || { echo "expected one bbneat_*.deb in $build, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_field() {
  local got
  got=$(dpkg-deb -f "$deb" "$1")
  [[ $got == "$2" ]] || fail "$1 is '$got', expected '$2'"
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
expect_field Package bbneat
expect_field Version "$version"
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Section utils
expect_field Priority optional
[[ $(basename "$deb") == "bbneat_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "file name $(basename "$deb") is not Debian's package_version_arch.deb"
[[ $(dpkg-deb -f "$deb" Maintainer) == *"<"*"@"*">" ]] || fail "no maintainer address"
description=$(dpkg-deb -f "$deb" Description)
[[ $(head -n1 <<<"$description") == "statistics bulletin for Renegade bulletin-board systems" ]] ||
  fail "synopsis is '$(head -n1 <<<"$description")'"
(($(wc -l <<<"$description") > 1)) || fail "no extended description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "a description line is over 80 columns"

# Dependencies as dpkg-shlibdeps finds them in the binary: none for the
# static program, else the shared libraries it was linked with.
dpkg-deb -x "$deb" "$scratch/unpacked"
binary="$scratch/unpacked/usr/bin/bbneat"
needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
depends=$(dpkg-deb -f "$deb" Depends)
if [[ -z $needed ]]; then
  [[ -z $depends ]] || fail "a binary that needs no shared library depends on '$depends'"
else
  for library in $needed; do
    case $library in
      libc.so.*|libm.so.*) [[ $depends == *libc6* ]] || fail "needs $library but Depends is '$depends'" ;;
      libstdc++.so.*) [[ $depends == *libstdc++6* ]] || fail "needs $library but Depends is '$depends'" ;;
      libgcc_s.so.*) [[ $depends == *libgcc-s1* ]] || fail "needs $library but Depends is '$depends'" ;;
    esac
  done
fi
if [[ $(file "$binary") == *"not stripped"* ]]; then fail "the packaged binary is not stripped"; fi

listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
expected_files=$(printf '%s\n' ./usr/bin/bbneat ./usr/share/doc/bbneat/README.md \
  ./usr/share/doc/bbneat/examples/{bbneat-event,bbneat.service,bbneat.timer,crontab} \
  ./usr/share/man/man1/bbneat.1.gz | sort)
[[ $files == "$expected_files" ]] || fail "files are:"$'\n'"$files"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/bbneat$' <<<"$listing" ||
  fail "usr/bin/bbneat is not root-owned mode 755"
grep -q '^-rw-r--r-- root/root .* ./usr/share/doc/bbneat/examples/bbneat-event$' <<<"$listing" ||
  fail "the example script is not mode 644, as examples are kept"
# Every picture the installed README shows must be installed beside it.
doc="$scratch/unpacked/usr/share/doc/bbneat"
while read -r picture; do
  [[ -f $doc/$picture ]] || fail "the installed README shows $picture, which is not installed"
done < <(grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" | sed 's/.*(\(.*\))/\1/')
gzip -t "$scratch/unpacked/usr/share/man/man1/bbneat.1.gz" || fail "the manual page is not valid gzip"
grep -q "^\.TH BBNEAT 1 .*\"bbneat $version\"" <<<"$(zcat "$scratch/unpacked/usr/share/man/man1/bbneat.1.gz")" ||
  fail "the manual page does not name version $version"

# Installed by dpkg itself into a root of its own, with its own database.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root holds no other package, so dependencies cannot be met
# there; the run alone below shows what the binary itself needs.
force=(--force-depends)
((EUID == 0)) || force+=(--force-not-root)
dpkg --root="$root" --log=/dev/null "${force[@]}" --install "$deb" >/dev/null
grep -q '^Status: install ok installed$' <<<"$(dpkg --root="$root" --status bbneat)" ||
  fail "dpkg does not list bbneat as installed"

# One run of the installed program, and of the built one, on the sample data.
run_in_copy() {
  local program=$1 dir=$2
  mkdir -p "$dir"
  cp "$sample/history.dat" "$dir/"
  (cd "$dir" && "$program" neat.ans </dev/null)
}
installed_out=$(run_in_copy "$root/usr/bin/bbneat" "$scratch/run-installed")
built_out=$(run_in_copy "$build/bbneat" "$scratch/run-built")
grep -q 'Done\.\.\.' <<<"$installed_out" || fail "the installed program printed: $installed_out"
[[ $installed_out == "$built_out" ]] || fail "the installed and built programs print differently"
cmp "$scratch/run-installed/NEAT.ANS" "$scratch/run-built/NEAT.ANS" ||
  fail "the installed and built programs write different screens"
cmp "$sample/history.dat" "$scratch/run-installed/history.dat" || fail "the history changed"

# Copied alone into an otherwise empty root: no loader, no libraries, no /dev.
jail="$scratch/alone"
mkdir "$jail"
cp "$root/usr/bin/bbneat" "$sample/history.dat" "$jail/"
alone=()
if ((EUID == 0)); then
  alone=(chroot "$jail")
elif unshare --user --map-root-user true 2>/dev/null; then
  alone=(unshare --user --map-root-user chroot "$jail")
fi
if ((${#alone[@]})); then
  alone_out=$("${alone[@]}" /bbneat /neat.ans </dev/null 2>&1) ||
    fail "copied alone, the program does not start:${needed:+ it needs ${needed//$'\n'/ }}"
  grep -q 'Done\.\.\.' <<<"$alone_out" || fail "copied alone, the program printed: $alone_out"
  cmp "$jail/NEAT.ANS" "$scratch/run-built/NEAT.ANS" || fail "copied alone, the program wrote another screen"
else
  echo "SKIPPED: running the program alone in an empty root needs root or user namespaces"
fi

if ((failures)); then
  echo "$(basename "$deb"): $failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$deb"): metadata, files, installation and runs all as expected"
