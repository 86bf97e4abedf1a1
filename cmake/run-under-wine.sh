#!/bin/sh
# Runs a Windows program under Wine, for CTest and for test discovery.
# The Wine prefix is made once, quietly, before the first program runs.
# WINEARCH=win32 picks a 32-bit Windows in a prefix of its own, as on the
# 32-bit machines the 32-bit program is for, rather than running it through
# the 64-bit prefix's layer for 32-bit programs.
set -e
export WINEDEBUG="${WINEDEBUG:--all}"
if [ "${WINEARCH:-}" = win32 ]; then prefix=bbneat-wine32; else prefix=bbneat-wine; fi
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/$prefix}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono or Gecko prompt
wine=$(command -v wine || command -v wine64)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  ) 9>"$WINEPREFIX.lock"
fi
# Wine starts its server and its device services anew for each program and
# stops them with the last one, which costs seconds a test; and services
# started by a test would hold its output open until they stop. So one server
# that waits a while, with its services, is started apart from the tests.
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
