#!/usr/bin/env bash
# Renders the screen that bbneat writes for the sample data directory to a
# PNG picture with ansilove (Debian's package of that name), the way a PC
# ANSI terminal shows it to a caller. The README shows doc/preview.png.
#
#   tools/render_preview.sh [BBNEAT]           writes doc/preview.png
#   tools/render_preview.sh --check [BBNEAT]   fails if doc/preview.png differs
#
# BBNEAT is the built program, build/bbneat unless given.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
check=false
if [[ ${1:-} == --check ]]; then
  check=true
  shift
fi
bbneat=$(realpath "${1:-$source_dir/build/bbneat}")
picture="$source_dir/doc/preview.png"
command -v ansilove >/dev/null || { echo "ansilove is not installed (apt-get install ansilove)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$source_dir/sample/data/history.dat" "$scratch/"
(cd "$scratch" && "$bbneat" neat.ans </dev/null >/dev/null)
# Twice the size of the 8x16 font, so the picture reads well on a wide page.
ansilove -q -r -t ans -f 80x25 -o "$scratch/preview.png" "$scratch/NEAT.ANS"

if $check; then
  if ! cmp -s "$scratch/preview.png" "$picture"; then
    echo "doc/preview.png is not what tools/render_preview.sh renders now; run it and commit the picture" >&2
    exit 1
  fi
  echo "doc/preview.png is up to date"
else
  cp "$scratch/preview.png" "$picture"
  echo "wrote $picture"
fi
