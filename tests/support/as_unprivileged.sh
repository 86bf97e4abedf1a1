#!/bin/sh
# Runs a command as nobody (uid 65534) when started as root, for the cases
# where Windows file attributes must bind: Wine run as root reads and writes
# read-only files anyway. Wine wants a prefix of the user's own, made afresh
# in a temporary directory and removed afterwards. Prints a GoogleTest skip line, with its reason, where
# the cases cannot be run that way.
set -u
if [ "$(id -u)" != 0 ]; then
  echo "[  SKIPPED ] not run as root: the regular run already binds file attributes"
  exit 0
fi
if ! command -v setpriv >/dev/null 2>&1; then
  echo "[  SKIPPED ] setpriv is missing: cannot switch to an unprivileged user"
  exit 0
fi
home=$(mktemp -d) && chown 65534:65534 "$home" || exit 1
nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$home" WINEPREFIX="$home/prefix" "$@"
}
trap 'nobody wineserver -k 2>/dev/null; rm -rf "$home"' EXIT
for file in "$@"; do
  if [ -f "$file" ] && ! nobody test -r "$file"; then
    echo "[  SKIPPED ] an unprivileged user cannot read $file"
    exit 0
  fi
done
nobody "$@"
