#!/usr/bin/env bash
# Checks a Debian package that dpkg-buildpackage made from debian/: that
# lintian finds no error or warning in it (what Debian's policy asks of a
# package is lintian's, not checked again here), its fields, its files and
# their modes, its copyright and changelogs, the sample history, that its
# program is linked with the shared C library and depends on exactly what
# dpkg-shlibdeps finds for it (from the libraries of its architecture,
# installed here as a foreign one for another architecture), that dpkg
# installs it into a scratch root, that the installed program runs there
# and writes the same screen as the program of BUILD_DIR, a build of the
# same version for the same architecture, and that the source package's
# autopkgtests pass against what was installed. A
# package for another architecture is run under the build's emulator
# (qemu-user, with that architecture's libraries), and with
# REFERENCE_BBNEAT, a program built for this machine, also checked against
# that one's screen. Without --deb, the package is the one bbneat_*.deb in
# BUILD_DIR.
#
#   packaging/check_deb.sh [--deb DEB] BUILD_DIR [REFERENCE_BBNEAT]
set -euo pipefail

usage="usage: check_deb.sh [--deb DEB] BUILD_DIR [REFERENCE_BBNEAT]"
deb=
if [[ ${1-} == --deb ]]; then
  deb=$(realpath "${2:?$usage}")
  shift 2
fi
build=$(cd "${1:?$usage}" && pwd)
reference=${2:+$(realpath "$2")}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
sample="$source_dir/sample/data"
shopt -s nullglob
if [[ -z $deb ]]; then
  debs=("$build"/bbneat_*.deb)
  ((${#debs[@]} == 1)) || { echo "expected one bbneat_*.deb in $build, found ${#debs[@]}" >&2; exit 1; }
  deb=${debs[0]}
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[[ ${debian_version%-*} == "$version" ]] ||
  { echo "debian/changelog's $debian_version is not a revision of the build's version $version" >&2; exit 1; }
# How the programs of this build run here: nothing before them when native;
# for another architecture, its emulator.
IFS=';' read -r -a emulator <<<"$(cached BBNEAT_PROGRAM_EMULATOR)"

# The fields (no Built-Using), Architecture the one the build's program is
# for; lintian holds the packaged program to it, and has the maintainer's
# address and the extended description (binary-from-other-architecture,
# malformed-contact, extended-description-is-empty, -line-too-long).
header=$(readelf -h "$build/bbneat")
case $(sed -n 's/^ *Machine: *//p' <<<"$header") in
  "Advanced Micro Devices X86-64") architecture=amd64 ;;
  AArch64) architecture=arm64 ;;
  ARM) [[ $header == *"hard-float ABI"* ]] && architecture=armhf || architecture=armel ;;
  "Intel 80386") architecture=i386 ;;
  *) architecture=unknown ;;
esac
fields=$(dpkg-deb -f "$deb" Package Version Architecture Multi-Arch Section Priority Built-Using)
expected_fields="Package: bbneat
Version: $debian_version
Architecture: $architecture
Multi-Arch: foreign
Section: utils
Priority: optional"
[[ $fields == "$expected_fields" ]] || fail "the fields are"$'\n'"$fields"$'\n'"where expected are"$'\n'"$expected_fields"
[[ $(basename "$deb") == "bbneat_${debian_version}_$architecture.deb" ]] ||
  fail "file name $(basename "$deb") is not Debian's package_version_arch.deb"
synopsis=$(dpkg-deb -f "$deb" Description | head -n1)
[[ $synopsis == "statistics bulletin for Renegade bulletin-board systems" ]] || fail "synopsis is '$synopsis'"

# Linked as Debian links its programs, with the shared C library, so that
# its updates reach bbneat (lintian's statically-linked-binary passes a
# static PIE); the dependencies exactly those dpkg-shlibdeps finds for it
# among the libraries of its architecture, unpacked as it reads a package
# being built. (Depends naming libc6, and the program stripped, are
# lintian's missing-dependency-on-libc and unstripped-binary-or-object.)
mkdir -p "$scratch/shlibdeps/debian"
cp "$source_dir/debian/control" "$scratch/shlibdeps/debian/"
unpacked=$scratch/shlibdeps/debian/bbneat
dpkg-deb -R "$deb" "$unpacked"
binary=$unpacked/usr/bin/bbneat
needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -qx 'libc\.so\.[0-9]*' <<<"$needed" || fail "the program is not linked with the shared C library"
depends=$(dpkg-deb -f "$deb" Depends)
if found=$(cd "$scratch/shlibdeps" &&
    DEB_HOST_ARCH=$architecture dpkg-shlibdeps -O -edebian/bbneat/usr/bin/bbneat 2>"$scratch/shlibdeps.err"); then
  # Its warnings are those of the package's own build (on armhf, of the
  # C++ ABI's __aeabi_atexit): shown, not counted.
  [[ ! -s $scratch/shlibdeps.err ]] || cat "$scratch/shlibdeps.err"
  [[ $depends == "${found#shlibs:Depends=}" ]] ||
    fail "Depends is '$depends', where dpkg-shlibdeps finds '${found#shlibs:Depends=}'"
else
  fail "dpkg-shlibdeps cannot tell the dependencies (is libc6:$architecture installed?): $(cat "$scratch/shlibdeps.err")"
fi
# The packaged program of another architecture runs through that
# architecture's loader and libraries, those the cross compiler came with
# (the emulator's -L in the build's CMAKE_CROSSCOMPILING_EMULATOR). The
# loader is started by its path, rather than the emulator told to look up
# every path in that directory first, which would hide the directories of
# the real root from the program as it lists them.
run_installed=("${emulator[@]}")
if ((${#emulator[@]})); then
  IFS=';' read -r -a cross_emulator <<<"$(cached CMAKE_CROSSCOMPILING_EMULATOR)"
  libraries=
  for ((i = 1; i + 1 < ${#cross_emulator[@]}; i++)); do
    [[ ${cross_emulator[i]} != -L ]] || libraries=${cross_emulator[i + 1]}
  done
  interpreter=$(readelf -l "$binary" | sed -n 's/.*Requesting program interpreter: \(.*\)\]$/\1/p')
  [[ -n $libraries && -n $interpreter ]] ||
    fail "no loader and libraries found to run the program of another architecture"
  run_installed+=("$libraries$interpreter" --library-path "$libraries/lib")
fi

# Every file with its mode and owner, as dpkg-deb lists them: the program;
# the README compressed, as Debian's policy has documents of its size; the
# upstream and the Debian changelog; the examples mode 644, as examples are
# kept, the sample history beside them as it is; the lintian overrides that
# debian/ installs. (The directories are lintian's: non-standard-dir-perm,
# wrong-file-owner-uid-or-gid.)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort -k3)
expected_files=$({
  echo '-rwxr-xr-x root/root ./usr/bin/bbneat'
  printf -- '-rw-r--r-- root/root ./usr/share/%s\n' lintian/overrides/bbneat man/man1/bbneat.1.gz \
    doc/bbneat/{README.md.gz,changelog.gz,changelog.Debian.gz,copyright} \
    doc/bbneat/examples/{bbneat-event,bbneat.service,bbneat.timer,crontab,sample/history.dat}
} | LC_ALL=C sort -k3)
[[ $files == "$expected_files" ]] ||
  fail "the files are"$'\n'"$files"$'\n'"where expected are"$'\n'"$expected_files"
# Every picture the installed README shows must be installed beside it.
doc="$unpacked/usr/share/doc/bbneat"
while read -r picture; do
  [[ -f $doc/$picture ]] || fail "the installed README shows $picture, which is not installed"
done < <(zcat "$doc/README.md.gz" | grep -o '!\[[^]]*\]([^)]*)' | sed 's/.*(\(.*\))/\1/')
# The examples are the source's, which the autopkgtests run.
for example in bbneat-event bbneat.service bbneat.timer crontab; do
  cmp -s "$doc/examples/$example" "$source_dir/examples/$example" ||
    fail "the installed examples/$example is not the source's"
done
cmp -s "$doc/examples/sample/history.dat" "$sample/history.dat" ||
  fail "examples/sample/history.dat is not the project's sample history"
grep -q "^\.TH BBNEAT 1 .*\"bbneat $version\"" <<<"$(zcat "$unpacked/usr/share/man/man1/bbneat.1.gz")" ||
  fail "the manual page does not name version $version"

# The licence, in Debian's machine-readable copyright format: the copyright
# holder and the terms of LICENSE, word for word.
"$source_dir/packaging/check_copyright.sh" "$unpacked/usr/share/doc/bbneat/copyright" \
  "$source_dir/LICENSE" >/dev/null || fail "the copyright file is not the licence (above)"

# The changelogs: the upstream one the project's NEWS, and Debian's own
# debian/changelog, whose latest entry is the Version held above. (A
# damaged .gz here is lintian's broken-gz, from gzip --test.)
gzip -dc "$doc/changelog.gz" | cmp -s - "$source_dir/NEWS" || fail "changelog.gz is not the project's NEWS"
gzip -dc "$doc/changelog.Debian.gz" | cmp -s - "$source_dir/debian/changelog" ||
  fail "changelog.Debian.gz is not debian/changelog"

# What Debian's own checker finds: no error and no warning.
if command -v lintian >/dev/null; then
  findings=$(lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) ||
    fail "lintian reports errors or warnings"
  grep -v '^running with root privileges' <<<"$findings" || true
else
  fail "lintian is not installed"
fi

# Installed by dpkg itself into a root of its own, with its own database.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root holds no other package, so dependencies cannot be met
# there; the run alone below shows what the binary itself needs.
force=(--force-depends)
((EUID == 0)) || force+=(--force-not-root)
[[ $architecture == "$(dpkg --print-architecture)" ]] || force+=(--force-architecture)
# (dpkg's status 0: unpacked and configured, which --status would say.)
dpkg --root="$root" --log=/dev/null "${force[@]}" --install "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg cannot install the package"; }

# One run of the installed program, and of the built one, on the sample data.
run_in_copy() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cp "$sample/history.dat" "$dir/"
  (cd "$dir" && "$@" neat.ans </dev/null)
}
installed_out=$(run_in_copy "$scratch/run-installed" "${run_installed[@]}" "$root/usr/bin/bbneat")
built_out=$(run_in_copy "$scratch/run-built" "${emulator[@]}" "$build/bbneat")
grep -q 'Done\.\.\.' <<<"$installed_out" || fail "the installed program printed: $installed_out"
[[ $installed_out == "$built_out" ]] || fail "the installed and built programs print differently"
cmp "$scratch/run-installed/NEAT.ANS" "$scratch/run-built/NEAT.ANS" ||
  fail "the installed and built programs write different screens"
if [[ -n $reference ]]; then
  reference_out=$(run_in_copy "$scratch/run-reference" "$reference")
  [[ $installed_out == "$reference_out" ]] || fail "the installed program prints other than $reference"
  cmp "$scratch/run-installed/NEAT.ANS" "$scratch/run-reference/NEAT.ANS" ||
    fail "the installed program writes another screen than $reference"
fi
cmp "$sample/history.dat" "$scratch/run-installed/history.dat" || fail "the history changed"

# The source package's autopkgtests, as autopkgtest runs them (in the source
# tree, failing on a status other than 0 or on anything written to standard
# error), against the program and documentation installed above; a program
# for another architecture through a script that starts its emulator.
installed_bbneat=$root/usr/bin/bbneat
if ((${#emulator[@]})); then
  installed_bbneat=$scratch/bbneat-emulated
  printf '#!/bin/sh\nexec %s "$@"\n' "$(printf '%q ' "${run_installed[@]}" "$root/usr/bin/bbneat")" >"$installed_bbneat"
  chmod 755 "$installed_bbneat"
fi
tests=$(sed -n 's/^Tests: *//p' "$source_dir/debian/tests/control" | tr ',' ' ')
[[ -n ${tests// /} ]] || fail "debian/tests/control names no test"
for test in $tests; do
  mkdir "$scratch/autopkgtest-$test"
  status=0
  (cd "$source_dir" && BBNEAT_PROGRAM=$installed_bbneat AUTOPKGTEST_TMP=$scratch/autopkgtest-$test "debian/tests/$test" \
     </dev/null >"$scratch/autopkgtest.out" 2>"$scratch/autopkgtest.err") || status=$?
  if ((status)) || [[ -s $scratch/autopkgtest.err ]]; then
    cat "$scratch/autopkgtest.out" "$scratch/autopkgtest.err" >&2
    fail "autopkgtest $test: exit status $status$([[ -s $scratch/autopkgtest.err ]] && echo ', and output on standard error')"
  fi
done

# Copied into an otherwise empty root with only the loader and the shared
# libraries it names, no /dev: it needs nothing else of the system. (Those
# of another architecture are found through its emulator, which cannot be
# shut in with them.)
jail="$scratch/alone"
mkdir "$jail"
cp "$root/usr/bin/bbneat" "$sample/history.dat" "$jail/"
alone=()
if ((${#emulator[@]})); then
  echo "SKIPPED: the program of another architecture alone in an empty root: its loader and libraries run outside it, through the emulator"
elif ((EUID == 0)); then
  alone=(chroot "$jail")
elif unshare --user --map-root-user true 2>/dev/null; then
  alone=(unshare --user --map-root-user chroot "$jail")
else
  echo "SKIPPED: running the program alone in an empty root needs root or user namespaces"
fi
if ((${#alone[@]})); then
  while read -r library; do
    mkdir -p "$jail$(dirname "$library")"
    cp -L "$library" "$jail$library"
  done < <(ldd "$jail/bbneat" | grep -o '/[^ ]*')
  alone_out=$("${alone[@]}" /bbneat /neat.ans </dev/null 2>&1) ||
    fail "alone with its libraries, the program does not start: $alone_out"
  grep -q 'Done\.\.\.' <<<"$alone_out" || fail "alone with its libraries, the program printed: $alone_out"
  cmp "$jail/NEAT.ANS" "$scratch/run-built/NEAT.ANS" ||
    fail "alone with its libraries, the program wrote another screen"
fi

if ((failures)); then
  echo "$(basename "$deb"): $failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$deb"): metadata, files, installation and runs all as expected"
