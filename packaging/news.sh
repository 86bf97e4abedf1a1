#!/bin/sh
# Reads the latest release in NEWS, whose first line is its heading
# ("bbneat 1.3.0 (2026-12-30)"). --epoch prints its time, the start (00:00
# UTC) of the day the heading names, in seconds since 1970: the
# SOURCE_DATE_EPOCH that every upstream file of a release carries, so that
# two makings of one version give the same bytes. --version prints its
# version; --entry its notes, the heading to the line before the next
# release's, without the blank lines at their end.
#
#   packaging/news.sh --epoch | --version | --entry NEWS
set -eu
usage="usage: news.sh --epoch | --version | --entry NEWS"
case ${1-} in
  --epoch) what=epoch ;;
  --version) what=version ;;
  --entry) what=entry ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
news=${2:?$usage}
heading=$(head -n 1 "$news")
version=$(printf '%s\n' "$heading" | sed -n 's/^bbneat \([0-9][0-9.]*\) ([0-9]\{4\}-[0-9][0-9]-[0-9][0-9])$/\1/p')
day=$(printf '%s\n' "$heading" | sed -n 's/^bbneat [0-9][0-9.]* (\([0-9-]*\))$/\1/p')
if [ -z "$version" ] || [ -z "$day" ]; then
  echo "news.sh: $news does not begin with a heading 'bbneat VERSION (YYYY-MM-DD)'" >&2
  exit 1
fi
if [ "$what" = version ]; then
  echo "$version"
elif [ "$what" = entry ]; then
  awk 'NR > 1 && /^bbneat / { exit } /^$/ { blanks++; next } { while (blanks) { print ""; blanks-- } print }' "$news"
else
  TZ=UTC date -d "$day 00:00:00 UTC" +%s
fi
