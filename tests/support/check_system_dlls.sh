#!/bin/sh
# Fails unless the Windows program needs only DLLs that every Windows has, so
# that the one .exe runs when copied alone to a board's machine.
# Usage: check_system_dlls.sh OBJDUMP PROGRAM.exe
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "$2 needs: $(echo $dlls)"
unexpected=$(echo "$dlls" | grep -viE '^(kernel32|msvcrt|user32|advapi32|ntdll)\.dll$' || true)
if [ -n "$unexpected" ]; then
  echo "not part of Windows: $(echo $unexpected)"
  exit 1
fi
