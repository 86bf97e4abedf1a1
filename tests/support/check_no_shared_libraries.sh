#!/bin/sh
# Fails unless the Linux program needs no shared library and no dynamic
# loader, so that the one file runs when copied alone to another machine.
# Usage: check_no_shared_libraries.sh READELF PROGRAM
set -eu
dynamic=$("$1" -d "$2")
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
interpreter=$("$1" -l "$2" | sed -n 's/.*Requesting program interpreter: \(.*\)\]/\1/p')
if [ -n "$needed" ] || [ -n "$interpreter" ]; then
  echo "$2 needs: $(echo $needed $interpreter)"
  exit 1
fi
echo "$2 needs no shared library and no loader"
