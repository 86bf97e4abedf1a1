#!/bin/sh
# Checks the programs that examples/BBEVENT.BAT writes with ECHO lines
# (ERRLEV5.COM, BBGO.COM): the code each runs before its first jump, which
# is all that runs before it has put its own bytes right, holds only 8086
# instructions (on an 8086 an 80186 one, PUSH imm16 say, decodes as another
# and runs on into the text); and, where python3 is installed, the lines
# are what tools/batch_com/printable_com.py makes of the programs' sources.
#   check_batch_programs.sh OBJDUMP BBEVENT.BAT SOURCE_DIR
set -eu
objdump=$1 batch=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
# "ECHO text> %BBWORK%\NAME.COM" and ">>": the text, a line of the program.
tr -d '\r' <"$batch" | sed -n 's/^ECHO \(.*[^>]\)>>* %BBWORK%\\\([A-Z0-9]*\.COM\)$/\2 \1/p' >"$scratch/lines"
if [ ! -s "$scratch/lines" ]; then echo "FAIL: no program written in $batch" >&2; exit 1; fi
for name in $(cut -d' ' -f1 "$scratch/lines" | sort -u); do
  sed -n "s/^$name //p" "$scratch/lines" | sed 's/$/\r/' >"$scratch/$name"
  "$objdump" -D -b binary -m i8086 "$scratch/$name" | awk -v name="$name" '
    /^ *[0-9a-f]+:\t/ {
      split($0, field, "\t"); split(field[2], bytes, " ")
      if (bytes[1] ~ /^(0f|6[0-9a-f]|c0|c1|c8|c9)$/) { print "FAIL: " name ": not an 8086 instruction:" $0; bad = 1 }
      n++
      if (field[3] ~ /^j/) { print name ": " n " instructions of 8086 code before its first jump"; exit bad }
    }
    END { if (n == 0) { print "FAIL: " name ": no code"; exit 1 } }' || status=1
done
if command -v python3 >/dev/null 2>&1 && command -v as >/dev/null 2>&1; then
  for name in ERRLEV5.COM BBGO.COM; do
    base=$(echo "$name" | tr 'A-Z' 'a-z' | sed 's/\.com$//')
    note=$(sed -n "s/^$name \([A-Z0-9]*\.COM\.from\..*\)$/\1/p" "$scratch/lines")
    python3 "$source/tools/batch_com/printable_com.py" "$source/tools/batch_com/$base.S" "$note" "%BBWORK%\\$name" |
      sed -n 's/^ECHO \(.*[^>]\)>>* %BBWORK%\\\([A-Z0-9]*\.COM\)$/\2 \1/p' >"$scratch/made"
    if ! grep "^$name " "$scratch/lines" | cmp -s - "$scratch/made"; then
      echo "FAIL: $name in $batch is not what printable_com.py makes of tools/batch_com/$base.S" >&2
      status=1
    fi
  done
else
  echo "python3 or as not installed: the lines are not compared with their sources"
fi
exit $status
