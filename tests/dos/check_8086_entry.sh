#!/bin/sh
# Checks that bbneat.com's entry code runs on an 8086: every instruction
# from the entry point to the end of the CPU and DOS version checks (the
# label needs_386, where their messages begin) is one an 8086 knows, with
# no 32-bit operand or address prefix, and its only way on into the rest of
# the program is the label bbneat_runs_on_386. On an older CPU the first
# 32-bit instruction would hang the PC, or decode as something else.
#   check_8086_entry.sh OBJDUMP BBNEAT.ELF
set -eu
objdump=$1 elf=$2
address() { nm "$elf" | awk -v name="$1" '$3 == name { print $1 }'; }
start=$(address _start) end=$(address needs_386) onward=$(address bbneat_runs_on_386)
if [ -z "$start" ] || [ -z "$end" ] || [ -z "$onward" ]; then
  echo "FAIL: no 8086 entry code (_start, needs_386, bbneat_runs_on_386) in $elf" >&2
  exit 1
fi
"$objdump" -d -M i8086 --start-address=0x"$start" --stop-address=0x"$end" "$elf" |
  awk -v start=$((0x$start)) -v end=$((0x$end)) -v onward=$((0x$onward)) '
    function hex(text,   i, value) {
      value = 0
      for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return value
    }
    # "     11b:	cd 21                	int    $0x21"
    /^ *[0-9a-f]+:\t/ {
      split($0, field, "\t")
      split(field[2], bytes, " ")
      first = bytes[1]
      # 0F: two-byte opcodes (286 and later); 66, 67: 32-bit operand and
      # address size; 64, 65: FS and GS; 60-62, 68-6F, C0, C1, C8, C9: the
      # 80186 additions (PUSHA, PUSH immediate, shifts by a count, ENTER).
      if (first ~ /^(0f|6[0-9a-f]|c0|c1|c8|c9)$/) {
        print "FAIL: not an 8086 instruction:" $0; bad = 1
      }
      instructions++
      if (field[3] ~ /^(j|call|loop)/) {
        target = field[3]; sub(/^[a-z]+ +/, "", target); sub(/ .*/, "", target)
        value = hex(target)
        if ((value < start || value >= end) && value != onward) {
          print "FAIL: goes on to " target " before the checks end:" $0; bad = 1
        }
      }
    }
    END {
      if (instructions == 0) { print "FAIL: no instruction found"; exit 1 }
      print instructions " instructions of 8086 entry code"
      exit bad
    }'
