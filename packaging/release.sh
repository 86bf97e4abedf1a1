#!/usr/bin/env bash
# A release: the program for every system configured, built with warnings
# as errors, tested and packed, each package checked as CI checks it; a
# tarball of the static Linux program for each architecture; the upstream
# tarball made from the source tree, the Debian source package built from
# it and debian/, linted, and the Linux packages built from it as Debian
# builds them (tested natively, cross-built for ARM with dpkg-buildpackage
# -a), each checked against the program of its system's build; then the
# checked packages, the source packages, SHA256SUMS and RELEASE.TXT put in
# DIST_DIR. Every upstream file is made with SOURCE_DATE_EPOCH, the time of
# the latest release in NEWS, and the Debian ones with that of
# debian/changelog's latest entry, as Debian's builders set it; modes,
# owners and order are fixed, so that two releases of one commit give the
# same SHA256SUMS whatever the umask, time zone, locale and folder. Run by
# `cmake --workflow --preset release`.
#
# Build directories are reused: those of the presets, build-release for
# Linux on this machine, and build-deb (made anew) for the Debian builds,
# which write their results beside the copy of the source they build in.
# DEB_BUILD_OPTIONS is honoured (nocheck skips the tests of the Debian
# build); --no-tests also skips the presets' tests (but not the packages'
# checks), for a second making of a release already tested.
#
# The ARM packages need the cross compilers (crossbuild-essential-arm64,
# crossbuild-essential-armhf), their build dependencies for that
# architecture (apt-get build-dep -a arm64 ./) and its C and C++ libraries
# installed as a foreign architecture (libc6:arm64, libstdc++6:arm64), from
# which dpkg-shlibdeps takes the dependencies.
#
#   packaging/release.sh [--no-tests] VERSION DIST_DIR
set -euo pipefail
usage="usage: release.sh [--no-tests] VERSION DIST_DIR"
run_tests=yes
if [[ ${1-} == --no-tests ]]; then
  run_tests=no
  shift
fi
version=${1:?$usage}
dist=${2:?$usage}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
jobs=$(nproc)
# Started from a make target: the builds below pick their own parallelism.
unset MAKEFLAGS MFLAGS MAKELEVEL

step() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }
die() { echo "release: $*" >&2; exit 1; }

news_version=$(packaging/news.sh --version NEWS)
[[ $news_version == "$version" ]] || die "NEWS's latest release is $news_version, the project is $version"
debian_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[[ ${debian_version%-*} == "$version" && $debian_version == *-* ]] ||
  die "debian/changelog's latest entry is $debian_version, not a Debian revision of $version"
SOURCE_DATE_EPOCH=$(packaging/news.sh --epoch NEWS)
export SOURCE_DATE_EPOCH
debian_epoch=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
# dpkg-deb gives a package's files no later time than SOURCE_DATE_EPOCH,
# but keeps the build's times where they are earlier.
(($(date +%s) >= debian_epoch)) ||
  die "this machine's clock is before debian/changelog's latest entry: the .debs would carry the build's times"

# cpack_package DIR CPACK_ARGS...: packs (cpack run in DIR), failing on any
# warning cpack prints, and sets package to the one file cpack reports it
# made.
cpack_package() {
  local dir=$1 log
  shift
  log=$(cd "$dir" && cpack "$@" 2>&1) || { echo "$log" >&2; die "cpack $* failed"; }
  echo "$log"
  if grep -qiE 'warning|not set' <<<"$log"; then
    die "cpack $* warned (above)"
  fi
  mapfile -t made < <(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log")
  ((${#made[@]} == 1)) || die "cpack $* made ${#made[@]} packages, expected one"
  package=${made[0]}
}

# The files of the release, each with the system it is for, listed in the
# notes in the order of their places: Linux, Windows, DOS, the source.
declare -a released=() systems=()
release_file() {
  released[$1]=$2
  systems[$1]=$3
}

# Linux on this machine: the program the other systems' screens and the
# Debian package's are compared with. Its tests run in the Debian build
# below.
native=$(dpkg --print-architecture)
step "Linux $native: build-release"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBBNEAT_WERROR=ON
cmake --build build-release -j "$jobs"
reference=build-release/bbneat
# Each Linux architecture's build, whose program its Debian package is
# checked against.
declare -A program_build=([$native]=build-release)

# The cross builds. Their tests run under an emulator, each a process of its
# own waiting mostly on the emulator's start, so as many run at once as
# there are cores (DOSBox's as many as the dos preset says).
for preset in windows windows-x86 linux-arm64 linux-armhf dos; do
  step "$preset"
  cmake --preset "$preset" -DBBNEAT_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  if [[ $run_tests == no ]]; then
    echo "release: the tests of $preset not run (--no-tests)"
  elif [[ $preset == dos ]]; then
    ctest --preset "$preset"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
  [[ $preset == linux-* ]] || cpack_package . --preset "$preset"
  case $preset in
    windows)
      packaging/check_zip.sh "build-$preset" "$reference"
      release_file 20 "$package" "64-bit Windows, Vista or later" ;;
    windows-x86)
      packaging/check_zip.sh "build-$preset" "$reference"
      release_file 21 "$package" "32-bit Windows, Vista or later" ;;
    linux-arm64) program_build[arm64]=build-$preset ;;
    linux-armhf) program_build[armhf]=build-$preset ;;
    dos)
      packaging/check_dos_zip.sh "build-$preset" "$reference"
      release_file 30 "$package" "DOS 3.0 or later on a 386 or later (DOSBox, FreeDOS)" ;;
  esac
done

# This machine's architecture first, then the others in the order of their
# names: the Linux tarballs and the Debian packages each in that order.
mapfile -t linux_architectures < <(
  echo "$native"
  printf '%s\n' "${!program_build[@]}" | grep -vx "$native" | LC_ALL=C sort
)

# For Linux systems without dpkg: each architecture's static program as
# `cmake --install --strip` puts it under a prefix, in a tarball.
declare -A linux_system=(
  [amd64]="Linux on an x86-64 PC"
  [arm64]="Linux on 64-bit ARM: a Raspberry Pi 3 or later with a 64-bit system"
  [armhf]="Linux on 32-bit ARMv7: a Raspberry Pi 2 or later with a 32-bit system"
)
declare -A linux_without_dpkg=(
  [amd64]="Linux on an x86-64 PC, without dpkg: the static program"
  [arm64]="Linux on 64-bit ARM, without dpkg: the static program"
  [armhf]="Linux on 32-bit ARMv7, without dpkg: the static program"
)
place=15
for architecture in "${linux_architectures[@]}"; do
  step "Linux tarball for $architecture"
  tarball=$(packaging/linux_tarball.sh "${program_build[$architecture]}" "${program_build[$architecture]}")
  packaging/check_tarball.sh "$tarball" "${program_build[$architecture]}" "$reference"
  release_file $((place++)) "$tarball" "${linux_without_dpkg[$architecture]:-Linux on $architecture}"
done

# The upstream tarball, from the files git tracks (as they are in the work
# tree), or from the whole tree less what builds leave where there is no
# git: every directory mode 755, every file 755 or 644 as it is executable
# or not (whatever the umask left), owned by root, in the order of their
# names, each with the time of the release; debian/ stays out of it. The
# Debian source package is built from it and debian/.
step "Upstream tarball and Debian source package"
debian_build=$source_dir/build-deb
rm -rf "$debian_build"
stage=$debian_build/stage/bbneat-$version
mkdir -p "$stage"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached | while IFS= read -r -d '' file; do
    [[ -e $file || -L $file ]] && printf '%s\0' "$file"
  done | tar -c --null -T - | tar -x -C "$stage"
else
  tar -c --exclude-vcs --exclude='./build*' --exclude=./dist --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude=./debian/bbneat --exclude=./debian/tmp \
    --exclude=./debian/files --exclude='./debian/*.substvars' --exclude='./debian/*.debhelper.log' \
    --exclude=./debian/debhelper-build-stamp . | tar -x -C "$stage"
fi
orig=$debian_build/stage/bbneat_$version.orig.tar.xz
packaging/reproducible_tar.sh "$debian_build/stage" "bbneat-$version" "$SOURCE_DATE_EPOCH" debian |
  xz -6 -T1 -c >"$orig"
# Every staged file, debian/ too, with the release's time as well, as
# dpkg-source finds them.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$debian_build/stage" && dpkg-source -b "bbneat-$version")
dsc=$debian_build/stage/bbneat_$debian_version.dsc
linted=0
findings=$(lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$dsc" 2>&1) || linted=$?
grep -v '^running with root privileges' <<<"$findings" || true
((linted == 0)) || die "lintian reports errors or warnings in the source package (above)"
# Built from the source package as a Debian maintainer would. It is
# unsigned (-us), which dpkg-source warns of as it unpacks.
extracted=$(cd "$debian_build" && dpkg-source -x "$dsc" "bbneat-$version" 2>&1) ||
  { echo "$extracted" >&2; die "dpkg-source cannot unpack $dsc"; }
grep -v 'extracting unsigned source package' <<<"$extracted" || true
release_file 40 "$orig" "the upstream source"
release_file 41 "$dsc" "Debian source package, with the two .tar.xz it names beside it"
release_file 42 "$debian_build/stage/bbneat_$debian_version.debian.tar.xz" \
  "Debian source package, with the .dsc and the .orig.tar.xz"

# The Linux packages from the source package as Debian builds them, each
# with the time of debian/changelog's latest entry (which dpkg-deb gives
# every file newer than it; this dpkg-buildpackage does not set it
# itself): this machine's with its
# tests (unless DEB_BUILD_OPTIONS says nocheck), the others cross-built
# (dpkg-buildpackage -a), their tests built but not run, their dependencies
# taken from that architecture's libraries.
place=10
for architecture in "${linux_architectures[@]}"; do
  step "Debian package for $architecture from debian/"
  options=${DEB_BUILD_OPTIONS:-}
  [[ $run_tests == yes || " $options " == *" nocheck "* ]] || options="nocheck $options"
  [[ " $options " == *" parallel="* ]] || options="$options parallel=$jobs"
  if [[ $architecture == "$native" ]]; then
    build_package=(dpkg-buildpackage)
  else
    dpkg-query -W -f '${Status}\n' "libc6:$architecture" 2>/dev/null | grep -q ' installed$' ||
      die "the $architecture package takes its dependencies from libc6:$architecture, which is not installed:" \
        "dpkg --add-architecture $architecture && apt-get update &&" \
        "apt-get install crossbuild-essential-$architecture libc6:$architecture libstdc++6:$architecture &&" \
        "apt-get build-dep -a $architecture ./"
    # The cross compilers named, as dpkg-architecture otherwise warns that
    # the default one builds for this machine.
    triplet=$(dpkg-architecture -a "$architecture" -q DEB_HOST_GNU_TYPE 2>/dev/null)
    build_package=(env "CC=$triplet-gcc" "CXX=$triplet-g++" dpkg-buildpackage -a "$architecture")
  fi
  (cd "$debian_build/bbneat-$version" &&
    SOURCE_DATE_EPOCH=$debian_epoch DEB_BUILD_OPTIONS="${options# }" "${build_package[@]}" -us -uc -b)
  deb=$debian_build/bbneat_${debian_version}_$architecture.deb
  packaging/check_deb.sh --deb "$deb" "${program_build[$architecture]}" "$reference"
  release_file $((place++)) "$deb" "${linux_system[$architecture]:-Linux on $architecture}"
done

step "$dist"
find "$dist" -mindepth 1 -delete
for file in "${released[@]}"; do
  cp "$file" "$dist/"
done
# The notes, with CR LF line ends, which Notepad on older Windows and DOS
# need to show the lines apart.
{
  echo "bbneat $version"
  echo
  echo "Which file is for which system:"
  echo
  for i in "${!released[@]}"; do
    printf '  %s\n      %s\n' "$(basename "${released[$i]}")" "${systems[$i]}"
  done
  echo
  echo "A .deb installs with: sudo apt install ./FILE. Each .zip holds a README.TXT."
  echo "A Linux .tar.gz unpacks into a folder of its name: bin/bbneat, the manual"
  echo "page, the README and the sample history under share/; see the README."
  echo
  echo "Each file's SHA-256 checksum is in SHA256SUMS. To check a download:"
  echo "  Linux:   sha256sum -c --ignore-missing SHA256SUMS"
  echo "  Windows: certutil -hashfile FILE SHA256"
  echo "           or, in PowerShell: Get-FileHash FILE"
  echo "           (the checksum either prints, blanks and letter case aside, is"
  echo "           FILE's in SHA256SUMS)"
  echo
  echo "Changes in this release:"
  echo
  packaging/news.sh --entry NEWS
} | sed 's/$/\r/' >"$dist/RELEASE.TXT"
(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 sha256sum -- >SHA256SUMS)
ls -l "$dist"
echo "release: $version in $dist after $SECONDS s"
