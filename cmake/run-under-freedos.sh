#!/usr/bin/env bash
# Runs a DOS batch file under FreeDOS, a real DOS kernel, in qemu, headless,
# for the tests: as run-under-dosbox.sh does under DOSBox, FOLDER becomes
# drive C: and C:\BATCH (RUN.BAT unless named) is called from there, so one
# boot serves every run the batch holds, and what DOS left on C: comes back
# into FOLDER. Fails when DOS does not get to the end of the batch.
#
#   run-under-freedos.sh --image FLOPPY --exit-helper QEXIT.COM [OPTION]... FOLDER [BATCH]
#
#   --image FLOPPY      a FreeDOS boot floppy image (its KERNEL.SYS and
#                       COMMAND.COM); only a copy of it is ever changed
#   --exit-helper FILE  QEXIT.COM, which ends qemu from inside DOS
#   --config LINE       one more line for CONFIG.SYS (VERSION=3.30, say)
#   --drive-b empty     a drive B: with no disk in it
#   --drive-b write-protected
#                       a drive B: holding a formatted, write-protected floppy
#   --drive-b image=FILE
#                       a drive B: holding the floppy image FILE, which
#                       DOS's writes change, for the test to look at after
#   --cpu MODEL         the CPU qemu emulates (486; its default otherwise)
#
# C: is a FAT16 partition of a hard-disk image made afresh from FOLDER. The
# names there are DOS's: each file and directory goes onto it upper-cased,
# so every name must be one that DOS can hold (8.3). A file that its owner
# may not write is marked read-only there. Afterwards each file and
# directory that DOS created, changed (in content or time stamp) or deleted
# is created, written or deleted in FOLDER; a file that was there keeps its
# name as it was spelt, and one that DOS created has DOS's upper-case name,
# as in a folder that DOSBox mounts.
set -euo pipefail
usage="usage: run-under-freedos.sh --image FLOPPY --exit-helper QEXIT.COM [--config LINE]... [--drive-b empty|write-protected|image=FILE] [--cpu MODEL] FOLDER [BATCH]"
die() { echo "run-under-freedos.sh: $*" >&2; exit 1; }

image='' exit_helper='' drive_b='' cpu='' config=()
while (($#)); do
  case $1 in
    --image) image=${2:?$usage}; shift 2 ;;
    --exit-helper) exit_helper=${2:?$usage}; shift 2 ;;
    --config) config+=("${2:?$usage}"); shift 2 ;;
    --drive-b) drive_b=${2:?$usage}; shift 2 ;;
    --cpu) cpu=${2:?$usage}; shift 2 ;;
    -*) die "$usage" ;;
    *) break ;;
  esac
done
if (($# < 1 || $# > 2)) || [[ -z $image || -z $exit_helper ]]; then die "$usage"; fi
[[ -f $image ]] || die "no FreeDOS boot floppy at $image"
[[ -f $exit_helper ]] || die "no exit helper at $exit_helper"
case $drive_b in '' | empty | write-protected) ;; image=*) [[ -f ${drive_b#image=} ]] || die "no floppy image at ${drive_b#image=}" ;; *) die "$usage" ;; esac
folder=$(cd "$1" && pwd)
batch=${2:-RUN.BAT}
PATH=$PATH:/usr/sbin:/sbin  # mkfs.fat
for tool in qemu-system-i386 mkfs.fat mcopy mmd mattrib mdir; do
  command -v "$tool" >/dev/null || die "$tool is not installed"
done

# Plain 8.3 entries only: DOS keeps no long name up to date.
export MTOOLS_NO_VFAT=1 MTOOLS_SKIP_CHECK=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The boot floppy: a copy, with this run's start-up files.
floppy=$scratch/A.IMG
cp "$image" "$floppy"
chmod u+w "$floppy"
{
  # No pause for the F5 and F8 keys.
  printf 'SWITCHES=/N\r\n'
  for line in "${config[@]}"; do printf '%s\r\n' "$line"; done
  printf 'SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P\r\n'
} >"$scratch/CONFIG.SYS"
printf '@ECHO OFF\r\nC:\r\nCD \\\r\nCALL C:\\%s\r\nA:\\QEXIT.COM\r\n' "$batch" >"$scratch/AUTOEXEC.BAT"
cp "$exit_helper" "$scratch/QEXIT.COM"
mcopy -o -i "$floppy" "$scratch/CONFIG.SYS" "$scratch/AUTOEXEC.BAT" "$scratch/QEXIT.COM" ::

# The hard disk: 32 cylinders of 16 heads and 63 sectors (16 MB), one FAT16
# partition from the second track to the end.
disk=$scratch/C.IMG
truncate -s $((32 * 16 * 63 * 512)) "$disk"
printf '\x80\x01\x01\x00\x04\x0f\x3f\x1f\x3f\x00\x00\x00\xc1\x7d\x00\x00' |
  dd of="$disk" bs=1 seek=446 conv=notrunc status=none
printf '\x55\xaa' | dd of="$disk" bs=1 seek=510 conv=notrunc status=none
mkfs.fat -F 16 --offset 63 -h 63 -g 16/63 "$disk" $(((32 * 16 * 63 - 63) / 2)) >/dev/null
c="$disk@@$((63 * 512))"

# shellcheck disable=SC2016 # the characters DOS allows in a name, $ among them
name_83='^[A-Z0-9_$~!#%&{}()@^`-]{1,8}(\.[A-Z0-9_$~!#%&{}()@^`-]{1,3})?$'
while IFS= read -r -d '' path; do
  relative=${path#"$folder"/}
  name=${relative##*/}
  [[ ${name^^} =~ $name_83 ]] || die "DOS can hold no name like $relative"
  if [[ -d $path ]]; then
    mmd -i "$c" "::/${relative^^}"
  else
    mcopy -m -i "$c" "$path" "::/${relative^^}"
    if (((8#$(stat -c %a "$path") & 8#200) == 0)); then mattrib -i "$c" +r "::/${relative^^}"; fi
  fi
done < <(find "$folder" -mindepth 1 -print0 | sort -z)

# What C: holds, as mtools reads it back: compared after the boot with what
# DOS left, so that only what DOS changed is brought back.
extract() {
  mkdir "$1"
  if [[ -n $(mdir -b -i "$c" ::/) ]]; then mcopy -s -m -n -i "$c" '::/*' "$1/"; fi
}
extract "$scratch/before"

drives=(-drive "file=$floppy,format=raw,if=floppy,index=0")
case $drive_b in
  empty) drives+=(-drive "if=floppy,index=1") ;;
  write-protected)
    mkfs.fat -C "$scratch/B.IMG" 1440 >/dev/null
    drives+=(-drive "file=$scratch/B.IMG,format=raw,if=floppy,index=1,readonly=on") ;;
  image=*) drives+=(-drive "file=${drive_b#image=},format=raw,if=floppy,index=1") ;;
esac
machine=()
if [[ -n $cpu ]]; then machine=(-cpu "$cpu"); fi
# A virtio disk: an IDE one can hang the kernel's disk set-up for half a
# minute when the host is busy. Plain emulation, as KVM starts this small
# machine more slowly. The monitor, on two pipes, shows what the screen
# held when DOS did not finish in time: a hang guard, long enough for a
# loaded two-core machine, where a boot and its batch take a few seconds.
seconds=180
mkfifo "$scratch/monitor.in" "$scratch/monitor.out"
qemu-system-i386 -accel tcg "${machine[@]}" -m 16 -rtc base=localtime \
  -display none -nic none -serial none -parallel none -no-reboot \
  -monitor "pipe:$scratch/monitor" "${drives[@]}" -drive "file=$disk,format=raw,if=virtio" \
  -boot a -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
  </dev/null >"$scratch/qemu.log" 2>&1 &
qemu=$!
cat "$scratch/monitor.out" >"$scratch/monitor.log" &
(
  # Each pause can be cut short: a TERM arrives between commands, never
  # after a sleep in the foreground has run out.
  trap 'kill $sleeper; exit' TERM
  pause() { sleep "$1" & sleeper=$!; wait $sleeper; }
  pause $seconds
  printf 'xp /2000hx 0xb8000\n' >"$scratch/monitor.in"
  pause 1
  kill $qemu
  pause 5
  kill -KILL $qemu
) </dev/null >/dev/null 2>&1 &
watchdog=$!
status=0
wait $qemu || status=$?
kill $watchdog 2>/dev/null || true
wait
# QEXIT.COM writes 42 to the port, and qemu exits with 2 * 42 + 1.
if ((status != 85)); then
  if grep -q '^0*b8000:' "$scratch/monitor.log"; then
    echo "run-under-freedos.sh: DOS did not finish $batch within $seconds seconds; the screen:" >&2
    # The text page: a word for each cell, the character in its low byte.
    cells=$(sed -n 's/^0*b8[0-9a-f]*: //p' "$scratch/monitor.log" | tr -s ' \r' '\n' |
      awk '/^0x/ { c = substr($0, 5, 2); if (c >= "20" && c <= "7e") printf "\\x%s", c; else printf "." }')
    printf '%b' "$cells" | fold -w 80 | sed 's/ *$//' >&2
    echo >&2
  else
    echo "run-under-freedos.sh: qemu ended with status $status before the end of $batch" >&2
  fi
  cat "$scratch/qemu.log" >&2
  exit 1
fi
extract "$scratch/after"

# Back into FOLDER, by DOS's names: what was there keeps its host spelling.
declare -A host
while IFS= read -r -d '' path; do
  relative=${path#"$folder"/}
  host[${relative^^}]=$relative
done < <(find "$folder" -mindepth 1 -print0)
host_name() {  # the name in FOLDER for a path on C:
  local parent=${1%/*} name=${1##*/}
  if [[ -n ${host[$1]+set} ]]; then
    echo "${host[$1]}"
  elif [[ $parent == "$1" ]]; then
    echo "$name"
  else
    echo "$(host_name "$parent")/$name"
  fi
}
# Deleted, deepest first.
while IFS= read -r -d '' path; do
  relative=${path#"$scratch/before/"}
  [[ -e $scratch/after/$relative ]] || rm -rf "${folder:?}/$(host_name "$relative")"
done < <(find "$scratch/before" -mindepth 1 -depth -print0)
# Created or changed, shallowest first.
while IFS= read -r -d '' path; do
  relative=${path#"$scratch/after/"}
  target=$folder/$(host_name "$relative")
  before=$scratch/before/$relative
  if [[ -d $path ]]; then
    mkdir -p "$target"
  elif [[ ! -e $before ]]; then
    cp -p "$path" "$target"
  elif ! cmp -s "$path" "$before" || [[ $path -nt $before || $path -ot $before ]]; then
    cat "$path" >"$target"
    touch -r "$path" "$target"
  fi
done < <(find "$scratch/after" -mindepth 1 -print0 | sort -z)
