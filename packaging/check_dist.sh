#!/usr/bin/env bash
# Checks a release directory as a sysop downloads from it: SHA256SUMS holds
# the checksum of every other file there, right, and of nothing else; and
# RELEASE.TXT, plain text with CR LF line ends within 80 columns, names the
# version, each file on a line of its own, and holds the changelog's entry
# for the version.
#
#   packaging/check_dist.sh DIST_DIR VERSION CHANGELOG
set -euo pipefail
usage="usage: check_dist.sh DIST_DIR VERSION CHANGELOG"
dist=$(cd "${1:?$usage}" && pwd)
version=${2:?$usage}
changelog=$(realpath "${3:?$usage}")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
cd "$dist"

others=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort)
[[ -n $others ]] || fail "$dist holds nothing but SHA256SUMS"
if [[ -f SHA256SUMS ]]; then
  sha256sum -c --strict --quiet SHA256SUMS || fail "a checksum in SHA256SUMS is wrong (above)"
  summed=$(sed -E 's/^[0-9a-f]{64} [ *]//' SHA256SUMS | sort)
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
  entry=$(sed -n '1,/^ -- /p' "$changelog")
  [[ $(dpkg-parsechangelog -l "$changelog" -S Version) == "$version" ]] ||
    fail "the changelog's latest entry is not version $version"
  [[ $(tr -d '\r' <"$notes") == *"$entry"* ]] || fail "$notes does not hold the changelog's entry for $version"
else
  fail "no $notes"
fi

if ((failures)); then
  echo "$dist: $failures check(s) failed" >&2
  exit 1
fi
echo "$dist: SHA256SUMS and $notes cover its $(wc -l <<<"$others") files"
