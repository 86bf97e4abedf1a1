#!/usr/bin/env bash
# bbneat.exe under Wine, where one folder can be reached through several
# drive letters (Z: is the Unix root; a letter of one's own maps a folder
# again), a letter can stand for a raw disk image, and a second mount of a
# folder shows its files on another device: the history through another
# drive, a hard link or a second mount, a raw volume or disk as the screen
# file, and a batch that sends the console's text into the history all
# leave every byte of the board's files as it was.
#
# The console's text redirected into the board's files from the Linux shell
# and from a batch, by any of the paths Wine gives them, leaves them as they
# were, too; and a serial port of any number takes the screen.
#
#   wine_drives_test.sh WINE_RUNNER BBNEAT_EXE SAMPLE_HISTORY drives|second-mount|redirects|ports
set -euo pipefail
usage="usage: wine_drives_test.sh WINE_RUNNER BBNEAT_EXE SAMPLE_HISTORY drives|second-mount|redirects|ports"
wine_runner=$(realpath "${1:?$usage}")
bbneat=$(realpath "${2:?$usage}")
SAMPLE_HISTORY=$(realpath "${3:?$usage}")
cases=${4:?$usage}
source "$(dirname "$0")/support/script_checks.sh"

# The prefix the runner gives Wine: its drive letters are links there.
prefix=$("$wine_runner" cmd /c echo %WINEPREFIX% </dev/null 2>/dev/null | tr -d '\r')
[[ -d $prefix/dosdevices ]] || { echo "SKIPPED: no Wine prefix with drive letters at '$prefix'"; exit 0; }

# As a command substitution gives it: the last line end taken away.
usage_text=$'Usage: bbneat X:\\path\\output_filename\r\nExamp: bbneat c:\\renegade\\misc\\neat.ans\r\nNote : This MUST be run from your DATA Dir.\r'

z_path() { printf 'Z:%s' "${1//\//\\}"; }

# keep_history DIR: makes DIR's history old and keeps a copy to compare with.
keep_history() {
  touch -d '2001-09-09 01:46:40' "$1/history.dat"
  cp -p "$1/history.dat" "$scratch/history.before"
}

# expect_history_kept CASE DIR
expect_history_kept() {
  expect_same_bytes "$1" "$2/history.dat" "$scratch/history.before"
  [[ $(stat -c %Y "$2/history.dat") == $(stat -c %Y "$scratch/history.before") ]] ||
    fail "$1: history.dat has a new modification time"
}

drive_cases() {
  # The board on drive C:, and drive letters of this test's own: one more
  # view of the data directory, and a raw disk image.
  local view_letter=x disk_letter=y board_name=bbneat-drives-$$
  local board=$prefix/drive_c/$board_name image=$scratch/disk.img
  make_data_dir "$board"
  head -c 65536 /dev/zero | tr '\0' 'i' >"$image"
  cp "$image" "$scratch/disk.before"
  ln -sfn "$board" "$prefix/dosdevices/$view_letter:"
  ln -sfn "$image" "$prefix/dosdevices/$disk_letter::"
  trap 'rm -f "$prefix/dosdevices/'"$view_letter"':" "$prefix/dosdevices/'"$disk_letter"'::"; rm -rf "$scratch" "'"$board"'"' EXIT
  ln "$board/history.dat" "$board/hard.ans"
  keep_history "$board"

  local name argument out
  while IFS='|' read -r name argument; do
    set +e
    out=$("$wine_runner" cmd /c "cd /d C:\\$board_name && $(z_path "$bbneat") $argument" </dev/null 2>&1)
    set -e
    expect_text "$name" "the output" "$out" "$usage_text"
    expect_history_kept "$name" "$board"
    expect_same_bytes "$name" "$image" "$scratch/disk.before"
  done <<EOF
history through Z:|$(z_path "$board/history.dat")
hard link through Z:|$(z_path "$board/hard.ans")
history through another drive letter|${view_letter^^}:\\HISTORY.DAT
hard link through another drive letter|${view_letter}:\\hard.ans
a drive letter's raw volume|\\\\.\\${disk_letter^^}:
the first physical disk|\\\\.\\PhysicalDrive0
a volume by the global root|\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition0
EOF

  # A batch that appends what bbneat says to the history, by each path Wine
  # gives it (its own drive, Z:, another letter for the folder, the \\?\
  # forms of these): the text is dropped, the screen written.
  local exe target
  exe=$(z_path "$bbneat")
  printf '@echo off\r\ncd /d C:\\%s\r\n' "$board_name" >"$board/APPEND.BAT"
  for target in history.dat "C:\\$board_name\\history.dat" "$(z_path "$board/history.dat")" \
    "${view_letter^^}:\\HISTORY.DAT" "\\\\?\\C:\\$board_name\\HISTORY.DAT" \
    "\\\\?\\$(z_path "$board/history.dat")" "\\\\?\\${view_letter}:\\history.dat" \
    "${view_letter}:\\hard.ans"; do
    printf '"%s" NEAT.ANS >>%s\r\n"%s" >>%s\r\n"%s" --help >>%s\r\n' \
      "$exe" "$target" "$exe" "$target" "$exe" "$target" >>"$board/APPEND.BAT"
  done
  set +e
  "$wine_runner" cmd /c "C:\\$board_name\\APPEND.BAT" </dev/null >/dev/null 2>&1
  set -e
  expect_history_kept "bbneat >>history.dat in a batch, by each path" "$board"
  make_data_dir "$scratch/reference"
  (cd "$scratch/reference" && "$wine_runner" "$bbneat" NEAT.ANS </dev/null >/dev/null)
  expect_same_bytes "bbneat >>history.dat in a batch" "$board/NEAT.ANS" "$scratch/reference/NEAT.ANS"

  # The same into the screen file, by the paths that are not the one the
  # run was given: it holds the screen alone. (Wine's cmd.exe keeps other
  # writers out of the file it redirects to, so the run may find it cannot
  # open it: then it is left as it was, and takes no text either.)
  for target in "${view_letter^^}:\\NEAT.ANS" "\\\\?\\C:\\$board_name\\neat.ans" \
    "$(z_path "$board/NEAT.ANS")"; do
    cp "$scratch/reference/NEAT.ANS" "$board/NEAT.ANS"
    printf '@echo off\r\ncd /d C:\\%s\r\n"%s" NEAT.ANS >>%s\r\n' "$board_name" "$exe" "$target" \
      >"$board/SCREEN.BAT"
    set +e
    "$wine_runner" cmd /c "C:\\$board_name\\SCREEN.BAT" </dev/null >/dev/null 2>&1
    set -e
    expect_same_bytes "bbneat NEAT.ANS >>$target in a batch" "$board/NEAT.ANS" "$scratch/reference/NEAT.ANS"
  done
  expect_history_kept "bbneat NEAT.ANS >>the screen file" "$board"
}

# The data directory mounted a second time (an overlay's merged view of it):
# the same inode comes back on another device, and Wine gives each device a
# volume serial number of its own.
second_mount_case() {
  if [[ $(id -u) != 0 ]] || ! command -v unshare >/dev/null; then
    echo "SKIPPED: mounting a second view of a folder needs root and unshare"
    exit 0
  fi
  mkdir -p "$scratch"/{lower,work,view,shadow}
  make_data_dir "$scratch/data"
  keep_history "$scratch/data"
  # Wine's server keeps its own view of the mounts, so the run gets a server
  # of its own, inside the new mount namespace: a prefix that shares the
  # usual one's drives but not its registry (which each server writes).
  local entry
  for entry in "$prefix"/* "$prefix"/.update-timestamp; do
    case $(basename "$entry") in
      drive_c | dosdevices) ln -s "$entry" "$scratch/shadow/" ;;
      *) cp -p "$entry" "$scratch/shadow/" ;;
    esac
  done
  local out
  set +e
  out=$(WINEPREFIX=$scratch/shadow unshare -m sh -c '
    mount -t overlay overlay -o "lowerdir=$1/lower,upperdir=$1/data,workdir=$1/work" "$1/view" || exit 77
    cd "$1/data" && "$2" "$3" "$4" </dev/null 2>&1
    wineserver -k' bbneat "$scratch" "$wine_runner" "$bbneat" "$(z_path "$scratch/view/history.dat")")
  local status=$?
  set -e
  if ((status == 77)); then
    echo "SKIPPED: an overlay file system cannot be mounted here"
    exit 0
  fi
  expect_text "the history through a second mount" "the output" "$out" "$usage_text"
  expect_history_kept "the history through a second mount" "$scratch/data"
}

# The console's text redirected from the Linux shell, where Wine hands the
# program a Unix descriptor, and from a batch under Wine's cmd.exe: nothing
# reaches the history, and the screen file holds the screen alone.
redirect_cases() {
  local board=$scratch/board long
  long=$(printf 'a%.0s' {1..127})
  make_data_dir "$board"
  keep_history "$board"
  make_data_dir "$scratch/reference"
  (cd "$scratch/reference" && "$wine_runner" "$bbneat" NEAT.ANS </dev/null >/dev/null)
  set +e
  (
    cd "$board"
    "$wine_runner" "$bbneat" NEAT.ANS >>history.dat
    "$wine_runner" "$bbneat" --help >>history.dat
    "$wine_runner" "$bbneat" --version >>history.dat
    BBNEAT=/Q "$wine_runner" "$bbneat" NEAT.ANS >>history.dat
    "$wine_runner" "$bbneat" "$long" >>history.dat
    "$wine_runner" "$bbneat" >>history.dat
  ) </dev/null 2>/dev/null
  set -e
  expect_history_kept "the Linux shell's >>history.dat" "$board"
  local how
  for how in '>' '>>' '>>'; do
    set +e
    (cd "$board" && eval '"$wine_runner" "$bbneat" NEAT.ANS '"$how"' NEAT.ANS' </dev/null 2>/dev/null)
    set -e
    expect_same_bytes "the Linux shell's $how NEAT.ANS" "$board/NEAT.ANS" "$scratch/reference/NEAT.ANS"
  done
  printf '@echo off\r\n"%s" --help >>history.dat\r\n"%s" --version >>history.dat\r\n"%s" %s >>history.dat\r\n"%s" >>history.dat\r\nset BBNEAT=/Q\r\n"%s" NEAT.ANS >>history.dat\r\nset BBNEAT=\r\n"%s" BATCH.ANS > BATCH.ANS\r\n' \
    "$(z_path "$bbneat")" "$(z_path "$bbneat")" "$(z_path "$bbneat")" "$long" "$(z_path "$bbneat")" \
    "$(z_path "$bbneat")" "$(z_path "$bbneat")" >"$board/LINES.BAT"
  set +e
  (cd "$board" && "$wine_runner" cmd /c "$(z_path "$board/LINES.BAT")" </dev/null >/dev/null 2>&1)
  set -e
  expect_history_kept "a batch's >>history.dat" "$board"
  # Wine's cmd.exe keeps other writers out of the file it redirects to, so
  # the run may fail to open it: then it is empty, never the banner.
  if [[ -s $board/BATCH.ANS ]]; then
    expect_same_bytes "a batch's > BATCH.ANS" "$board/BATCH.ANS" "$scratch/reference/NEAT.ANS"
  fi
}

# Windows numbers serial ports past 9 (COM10, COM256), and Wine maps each to
# the Unix device its prefix names: here a FIFO, read by a stand-in for the
# port's peer. A number of the test's own, so that runs at once do not meet.
port_cases() {
  local number=$((10 + $$ % 240)) fifo=$scratch/port
  make_data_dir "$scratch/board"
  make_data_dir "$scratch/reference"
  (cd "$scratch/reference" && "$wine_runner" "$bbneat" NEAT.ANS </dev/null >/dev/null)
  mkfifo "$fifo"
  ln -sfn "$fifo" "$prefix/dosdevices/com$number"
  trap 'rm -f "$prefix/dosdevices/com'"$number"'"; rm -rf "$scratch"' EXIT
  local spelling status
  # (A bare COM10 is a file's name, to Windows as to Wine: only COM1 to
  # COM9 are DOS's.)
  for spelling in "\\\\.\\COM$number" "//./com$number"; do
    timeout 60 cat "$fifo" >"$scratch/received" &
    set +e
    (cd "$scratch/board" && BBNEAT="/E /R" "$wine_runner" "$bbneat" "$spelling" </dev/null >"$scratch/out" 2>&1)
    status=$?
    set -e
    # A run that never opened the port leaves the peer waiting for it.
    [[ $status == 0 ]] || { cat "$scratch/out" >&2; : >"$fifo"; }
    wait
    expect_status "$spelling" "$status" 0
    expect_same_bytes "$spelling" "$scratch/received" "$scratch/reference/NEAT.ANS"
  done
}

case $cases in
  drives) drive_cases ;;
  ports) port_cases ;;
  redirects) redirect_cases ;;
  second-mount) second_mount_case ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
finish_checks
