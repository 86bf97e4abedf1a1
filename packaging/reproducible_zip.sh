#!/usr/bin/env bash
# Packs a zip that CPack made again so that every packing of one version
# gives the same bytes: its entries in the order of their names, each with
# the time of the latest release in NEWS (SOURCE_DATE_EPOCH when set), in
# UTC, with the modes 755 for programs and 644 for the rest, and no extra
# fields, where CPack's zips carry each file's access and change times and
# owner. Run by CPack after it packs a
# zip (packaging/reproducible_zip.cmake).
#
#   packaging/reproducible_zip.sh ZIP NEWS
set -euo pipefail
usage="usage: reproducible_zip.sh ZIP NEWS"
zip=$(realpath "${1:?$usage}")
news=${2:?$usage}
die() { echo "reproducible_zip.sh: $*" >&2; exit 1; }
for tool in zip unzip; do
  command -v "$tool" >/dev/null || die "$tool is not installed"
done
epoch=${SOURCE_DATE_EPOCH:-$("$(dirname "$0")/news.sh" --epoch "$news")}
[[ $epoch =~ ^[0-9]+$ ]] || die "no time for the entries: '$epoch'"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch/files"
find "$scratch/files" -type d -exec chmod 755 {} +
find "$scratch/files" -type f -perm /111 -exec chmod 755 {} +
find "$scratch/files" -type f ! -perm /111 -exec chmod 644 {} +
find "$scratch/files" -exec touch -h -d "@$epoch" {} +
(cd "$scratch/files" && find . -type f -printf '%P\n' | LC_ALL=C sort |
  TZ=UTC zip -q -X -D -9 -@ "$scratch/packed.zip")
mv "$scratch/packed.zip" "$zip"
