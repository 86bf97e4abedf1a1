#!/usr/bin/env bash
# Checks a copyright file in Debian's machine-readable format against the
# project's LICENSE: it names its format, the copyright holder of LICENSE,
# the Expat (MIT) licence for the files, and the terms of LICENSE word for
# word (one paragraph, each line indented by a blank and each empty line a
# lone full stop).
#
#   packaging/check_copyright.sh COPYRIGHT LICENSE
set -euo pipefail
usage="usage: check_copyright.sh COPYRIGHT LICENSE"
copyright=${1:?$usage}
license=${2:?$usage}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[[ $(head -n1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "the copyright file does not name its format"
license_copyright=$(sed -n 's/^Copyright (c) //p' "$license")
grep -qxF "Copyright: $license_copyright" "$copyright" ||
  fail "the copyright file does not name '$license_copyright'"
[[ $(grep -c '^License: Expat$' "$copyright") == 2 ]] ||
  fail "the copyright file does not give the files and the terms the Expat (MIT) licence"
terms=$(awk '/^License: Expat$/ { n++; next }
  n == 2 && /^ / { line = substr($0, 2); print (line == "." ? "" : line) }' "$copyright")
[[ $terms == "$(sed '1,/^Copyright (c)/d' "$license" | sed '1{/^$/d}')" ]] ||
  fail "the licence terms in the copyright file differ from LICENSE"

if ((failures)); then
  exit 1
fi
echo "$copyright: the licence of $license"
