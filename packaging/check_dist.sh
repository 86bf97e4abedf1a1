#!/usr/bin/env bash
# Checks a release directory as a sysop downloads from it: it holds the
# files of a release of VERSION and nothing else; SHA256SUMS holds the
# checksum of every other file there, right (sha256sum -c), and of nothing
# else; RELEASE.TXT, plain text with CR LF line ends within 80 columns,
# names the version, each file on a line of its own, and holds the latest
# release's notes from NEWS; the upstream tarball's members are in one
# folder, without debian/, owned by root with fixed modes and the release's
# time, in the order of their names; and the Debian source package (3.0
# (quilt)) unpacks with dpkg-source -x into the tree the release was made
# from: the files git tracks in SOURCE_DIR, byte for byte (diff -r),
# executable where git has them so. What each package holds was checked as
# it was made (check_deb.sh, check_tarball.sh, check_zip.sh,
# check_dos_zip.sh), the sample history among it.
#
#   packaging/check_dist.sh DIST_DIR VERSION SOURCE_DIR
set -euo pipefail
usage="usage: check_dist.sh DIST_DIR VERSION SOURCE_DIR"
dist=$(cd "${1:?$usage}" && pwd)
version=${2:?$usage}
source_dir=$(cd "${3:?$usage}" && pwd)
news=$source_dir/NEWS
debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$dist"

IFS=. read -r major minor _ <<<"$version"
orig=bbneat_$version.orig.tar.xz
dsc=bbneat_$debian_version.dsc
expected=$(printf '%s\n' "bbneat_${debian_version}_"{amd64,arm64,armhf}.deb \
  "bbneat-$version-linux-"{x86_64,arm64,armhf}.tar.gz "bbneat-$version-"{win64,win32}.zip \
  "BBNEAT$major$minor.ZIP" "$orig" "$dsc" "bbneat_$debian_version.debian.tar.xz" RELEASE.TXT | LC_ALL=C sort)
others=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort)
[[ $others == "$expected" ]] || fail "$dist holds"$'\n'"$others"$'\n'"where a release holds"$'\n'"$expected"
if [[ -f SHA256SUMS ]]; then
  sha256sum -c --strict --quiet SHA256SUMS || fail "a checksum in SHA256SUMS is wrong (above)"
  summed=$(sed -E 's/^[0-9a-f]{64} [ *]//' SHA256SUMS | LC_ALL=C sort)
  [[ $summed == "$others" ]] ||
    fail "SHA256SUMS covers"$'\n'"$summed"$'\n'"where $dist holds"$'\n'"$others"
else
  fail "no SHA256SUMS"
fi

notes=RELEASE.TXT
if [[ -f $notes ]]; then
  [[ $(head -n1 "$notes") == "bbneat $version"$'\r' ]] || fail "$notes does not begin with 'bbneat $version'"
  (($(grep -c $'\r$' "$notes") == $(wc -l <"$notes"))) || fail "$notes has lines not ended by CR LF"
  long=$(awk '{ sub(/\r$/, "") } length > 80 { print NR }' "$notes")
  [[ -z $long ]] || fail "$notes has lines over 80 columns: $long"
  while read -r file; do
    [[ $file == "$notes" ]] && continue
    grep -qxF "  $file"$'\r' "$notes" || fail "$notes does not name $file on a line of its own"
  done <<<"$others"
  entry=$("$source_dir/packaging/news.sh" --entry "$news")
  [[ $(tr -d '\r' <"$notes") == *"$entry"* ]] || fail "$notes does not hold NEWS's notes for $version"
else
  fail "no $notes"
fi

# The upstream tarball: the source tree in bbneat-VERSION/, Debian's
# packaging left out, as the same bytes from any checkout.
if [[ -f $orig ]]; then
  epoch=$("$source_dir/packaging/news.sh" --epoch "$news")
  tar -tvJf "$orig" --numeric-owner --full-time >"$scratch/orig.listing"
  tar -tJf "$orig" >"$scratch/orig.names"
  grep -v "^bbneat-$version/" "$scratch/orig.names" && fail "$orig has members outside bbneat-$version/ (above)"
  grep "^bbneat-$version/debian/" "$scratch/orig.names" && fail "$orig holds debian/ (above)"
  sed 's|/$||' "$scratch/orig.names" | LC_ALL=C sort -c || fail "$orig's members are not in the order of their names"
  awk '$2 != "0/0" || ($1 != "drwxr-xr-x" && $1 != "-rwxr-xr-x" && $1 != "-rw-r--r--") ||
       ($1 ~ /^d/) != ($6 ~ /\/$/)' "$scratch/orig.listing" >"$scratch/orig.odd"
  [[ ! -s $scratch/orig.odd ]] || fail "$orig has members not owned by 0/0 or of other modes than 755 and 644:"$'\n'"$(cat "$scratch/orig.odd")"
  times=$(awk '{ print $4 " " $5 }' "$scratch/orig.listing" | sort -u)
  [[ $times == "$(TZ=UTC date -d "@$epoch" '+%F %T')" ]] ||
    fail "$orig's members carry the times"$'\n'"$times"$'\n'"rather than NEWS's $(TZ=UTC date -d "@$epoch" '+%F %T')"
fi
# The Debian source package unpacks into the tree the release was made from.
if [[ -f $dsc ]]; then
  [[ $(sed -n 's/^Format: //p' "$dsc") == "3.0 (quilt)" ]] || fail "$dsc is not of the format 3.0 (quilt)"
  if ! (cd "$scratch" && dpkg-source -x --no-copy "$dist/$dsc" unpacked >"$scratch/unpack.log" 2>&1); then
    fail "dpkg-source -x $dsc failed: $(cat "$scratch/unpack.log")"
  elif git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # The files git tracks, as the work tree has them (one deleted there
    # left out), against the unpacked ones, by diff -r; then which of them
    # are executable, against git's modes. (.pc/ is quilt's record of the
    # patches applied, none.)
    mkdir "$scratch/tracked"
    git -C "$source_dir" ls-files -z | while IFS= read -r -d '' file; do
      [[ ! -e $source_dir/$file ]] || printf '%s\0' "$file"
    done | tar -c -C "$source_dir" --null -T - | tar -x -C "$scratch/tracked"
    diff -r --exclude=.pc "$scratch/unpacked" "$scratch/tracked" >"$scratch/tree.diff" ||
      fail "$dsc unpacks into another tree than git tracks (unpacked, then tracked):"$'\n'"$(cat "$scratch/tree.diff")"
    diff <(cd "$scratch/unpacked" && find . -path ./.pc -prune -o -type f -perm /111 -printf '%P\n' | LC_ALL=C sort) \
      <(cd "$scratch/tracked" && git -C "$source_dir" ls-files -s | sed -n 's/^100755 [^\t]*\t//p' |
        while read -r file; do [[ ! -e $file ]] || echo "$file"; done | LC_ALL=C sort) >"$scratch/modes.diff" ||
      fail "$dsc unpacks other files executable than git has so (< unpacked, > git):"$'\n'"$(cat "$scratch/modes.diff")"
  else
    echo "SKIPPED: the unpacked source against the tree: $source_dir is not a git work tree"
  fi
fi

if ((failures)); then
  echo "$dist: $failures check(s) failed" >&2
  exit 1
fi
echo "$dist: the $(wc -l <<<"$others") files of a release, summed, named, the source unpacking into the tree"
