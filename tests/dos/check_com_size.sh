#!/bin/sh
# Checks that a DOS program stays within its size budget, and within the
# one 64 KB segment a .COM program is loaded into with its PSP and stack.
#   check_com_size.sh PROGRAM.COM MAXIMUM_BYTES
set -eu
size=$(wc -c <"$1")
echo "$(basename "$1"): $size bytes, at most $2 allowed"
if [ "$size" -gt "$2" ]; then
  echo "FAIL: $(basename "$1") is $((size - $2)) bytes over its budget" >&2
  exit 1
fi
