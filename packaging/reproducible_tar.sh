#!/usr/bin/env bash
# Writes a tar of DIR, a folder in PARENT, to standard output, the same
# bytes at every packing of the same files: directories and programs mode
# 755, other files 644, whatever the umask left (set on the files in DIR
# themselves, all of them); owned by root; in the order of their names;
# each with the time EPOCH. LEAVE_OUT, a folder in DIR, stays out of the
# tar with all in it. The caller compresses it, without a name or time.
#
#   packaging/reproducible_tar.sh PARENT DIR EPOCH [LEAVE_OUT]
set -euo pipefail
usage="usage: reproducible_tar.sh PARENT DIR EPOCH [LEAVE_OUT]"
cd "${1:?$usage}"
dir=${2:?$usage}
epoch=${3:?$usage}
find "$dir" -type d -exec chmod 755 {} +
find "$dir" -type f -perm /111 -exec chmod 755 {} +
find "$dir" -type f ! -perm /111 -exec chmod 644 {} +
leave_out=()
[[ -z ${4:-} ]] || leave_out=(-path "$dir/$4" -prune -o)
find "$dir" "${leave_out[@]}" -print0 | LC_ALL=C sort -z |
  tar -c --format=gnu --null --no-recursion -T - --owner=0 --group=0 --numeric-owner --mtime="@$epoch"
