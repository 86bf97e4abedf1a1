#!/bin/sh
# Runs a DOS batch file under DOSBox, headless, for the tests: FOLDER is
# mounted as drive C: and C:\BATCH (RUN.BAT unless named) is called from
# there, so one DOSBox start serves every run the batch holds. The batch
# sends whatever it wants to keep to files in FOLDER. Fails when DOSBox does
# not get to the end of the batch.
#
#   run-under-dosbox.sh FOLDER [BATCH]
set -eu
folder=$(cd "${1:?usage: run-under-dosbox.sh FOLDER [BATCH]}" && pwd)
batch=${2:-RUN.BAT}
dosbox=$(command -v dosbox) || { echo "run-under-dosbox.sh: dosbox is not installed" >&2; exit 1; }

# DOSBox keeps its settings in $HOME; each start gets a fresh one.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
finished="$folder/DOSBOX.END"
rm -f "$finished"
cat >"$scratch/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[dos]
keyboardlayout=none
[autoexec]
mount c "$folder"
c:
call C:\\$batch
echo finished>C:\\DOSBOX.END
exit
CONF
HOME="$scratch" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 120 "$dosbox" -conf "$scratch/dosbox.conf" -exit -noconsole \
  </dev/null >"$scratch/dosbox.log" 2>&1 || true
if [ ! -f "$finished" ]; then
  echo "run-under-dosbox.sh: DOSBox did not finish $batch; its log:" >&2
  cat "$scratch/dosbox.log" >&2
  exit 1
fi
rm -f "$finished"
