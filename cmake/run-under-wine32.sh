#!/bin/sh
# Runs a 32-bit Windows program under 32-bit Wine, in a Wine prefix of its
# own (see run-under-wine.sh), as the one command CTest and scripts call.
WINEARCH=win32 exec "$(dirname "$0")/run-under-wine.sh" "$@"
