#!/usr/bin/env bash
# Packs the static Linux program of a build, for Linux systems without
# dpkg: what `cmake --install --strip` puts under a prefix (bin/bbneat, the
# manual page, the README, the licence, the release notes, the event
# examples and the sample history under share/), in a folder named as the
# tarball, bbneat-VERSION-linux-ARCH.tar.gz, ARCH being x86_64, arm64 or
# armhf. It is made so that every packing of one version gives the same
# bytes: directories and programs mode 755, other files 644, whatever the
# umask; owned by root; in the order of their names; each with the time of
# the latest release in NEWS (SOURCE_DATE_EPOCH when set); compressed
# without a name or time. Prints the tarball's path.
#
#   packaging/linux_tarball.sh BUILD_DIR OUT_DIR
set -euo pipefail
usage="usage: linux_tarball.sh BUILD_DIR OUT_DIR"
build=$(cd "${1:?$usage}" && pwd)
out=$(cd "${2:?$usage}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
die() { echo "linux_tarball.sh: $*" >&2; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
[[ -n $version ]] || die "$build is not a configured build"
case $(readelf -h "$build/bbneat" | sed -n 's/^ *Machine: *//p') in
  "Advanced Micro Devices X86-64") architecture=x86_64 ;;
  AArch64) architecture=arm64 ;;
  ARM) architecture=armhf ;;
  *) die "$build/bbneat is for no architecture this packs" ;;
esac
epoch=${SOURCE_DATE_EPOCH:-$("$source_dir/packaging/news.sh" --epoch "$source_dir/NEWS")}

name=bbneat-$version-linux-$architecture
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/$name" --strip >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; die "cmake --install $build failed"; }
tarball=$out/$name.tar.gz
"$source_dir/packaging/reproducible_tar.sh" "$scratch" "$name" "$epoch" | gzip -9 -n >"$tarball"
echo "$tarball"
