#!/bin/sh
# Fails unless the Windows program imports only functions of Windows itself
# that the oldest Windows it is built for has: each (DLL, function) of its
# import table must be in the kept list with a version no newer than
# WIN32_WINNT, and its PE header must name that version as the subsystem's,
# so that an older Windows refuses the file outright rather than failing at
# a missing function. The one .exe then runs copied alone to a board.
# Usage: check_windows_imports.sh OBJDUMP PROGRAM.exe IMPORT_LIST WIN32_WINNT
set -eu
header=$("$1" -p "$2")
imports=$(echo "$header" | awk '
  /^[[:space:]]*DLL Name: / { dll = tolower($3); next }
  dll != "" && /^[[:space:]]*$/ { dll = ""; next }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && NF == 3 { print dll, $3 }')
if [ -z "$imports" ]; then
  echo "no imports found in $2"
  exit 1
fi
echo "$2 imports $(echo "$imports" | wc -l) functions from: $(echo "$imports" | cut -d' ' -f1 | sort -u | tr '\n' ' ')"

status=0
wanted=$(($4))
problems=$(echo "$imports" | awk -v wanted="$wanted" '
  function number(hex,  i, n) {
    n = 0
    hex = tolower(hex)
    sub(/^0x/, "", hex)
    for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
    return n
  }
  NR == FNR { if ($0 !~ /^#/ && NF == 3) oldest[$1 " " $2] = number($3); next }
  !(($1 " " $2) in oldest) { print "not in the list of Windows functions: " $1 " " $2; next }
  oldest[$1 " " $2] > wanted { printf "needs a Windows newer than 0x%04x: %s %s (0x%04x)\n", wanted, $1, $2, oldest[$1 " " $2] }
' "$3" -)
if [ -n "$problems" ]; then
  echo "$problems"
  status=1
fi

major=$(echo "$header" | sed -n 's/^MajorSubsystemVersion[[:space:]]*//p')
minor=$(echo "$header" | sed -n 's/^MinorSubsystemVersion[[:space:]]*//p')
if [ "$((major * 256 + minor))" -ne "$wanted" ]; then
  printf 'the PE header names Windows %s.%s as the oldest, not 0x%04x\n' "$major" "$minor" "$wanted"
  status=1
fi
[ "$status" -eq 0 ] && printf 'every import is in Windows 0x%04x, which the PE header names\n' "$wanted"
exit "$status"
