#!/usr/bin/env bash
# The real program in batch mode, without any display:
#   numelio_batch_test.sh PATH/TO/numelio
# Each case runs the program in a fresh working folder whose CONFIG.INI turns
# the external files on, then checks the files it leaves and its exit status.
set -euo pipefail
program=$(realpath "$1")
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run_case FOLDER: runs the program in FOLDER with no display at all (no
# DISPLAY, no platform plug-in chosen), so creating any GUI object would fail;
# sets status and err.
run_case() {
  local folder=$1
  set +e
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
     timeout 60 "$program" >"$folder/.stdout" 2>"$folder/.stderr")
  status=$?
  set -e
  err=$(cat "$folder/.stderr")
}

new_folder() {
  local folder
  folder=$(mktemp -d)
  mkdir "$folder/data"
  # Defaults, external files on, history file and last calculation on, the
  # data folder on line 7.
  printf '%s\r\n' ',S.11' '50' '60' '200' '0SSNN' 'SSS' "$folder/data" >"$folder/CONFIG.INI"
  echo "$folder"
}

# 1. One calculation: result, history files, emptied input, no MEMORY.TXT.
folder=$(new_folder)
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
run_case "$folder"
[ "$status" -eq 0 ] || fail "addition: exit status $status ($err)"
[ -z "$err" ] || fail "addition: standard error not empty: $err"
[ "$(od -An -tx1 "$folder/data/output.txt" | tr -d ' \n')" = "352c300d0a" ] || fail "addition: output.txt"
[ ! -s "$folder/data/input.txt" ] || fail "addition: input.txt not emptied"
printf '2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n' | cmp -s - "$folder/data/last.txt" || fail "addition: last.txt"
{ printf '1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n'; printf '=%.0s' $(seq 72); printf '\r\n'; } |
  cmp -s - "$folder/data/Memory.txt" || fail "addition: Memory.txt"
[ ! -e "$folder/MEMORY.TXT" ] || fail "addition: the history was saved after a batch run"
rm -rf "$folder"

# 2. A file that cannot be written: message on standard error, non-zero exit,
#    the calculation kept in input.txt.
folder=$(new_folder)
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
mkdir "$folder/data/output.txt"
run_case "$folder"
[ "$status" -ne 0 ] || fail "unwritable output: exit status 0"
[ -n "$err" ] || fail "unwritable output: nothing on standard error"
printf '2\r\n+\r\n3\r\n' | cmp -s - "$folder/data/input.txt" || fail "unwritable output: input.txt changed"
rm -rf "$folder"

# 3. No calculation waiting, or the external files off: the program opens its
#    window instead (here on the offscreen platform, and stopped from outside
#    after a few seconds: timeout's status 124 says it was still running) and
#    touches none of the data files.
# run_windowed FOLDER: sets status and err.
run_windowed() {
  local folder=$1
  set +e
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
     timeout -s TERM 3 "$program" >"$folder/.stdout" 2>"$folder/.stderr")
  status=$?
  set -e
  err=$(cat "$folder/.stderr")
}

# The data folder's files as name and bytes, to compare before and after.
snapshot() { (cd "$1/data" && for f in $(ls -A | sort); do printf '%s:' "$f"; od -An -tx1 "$f" | tr -d ' \n'; echo; done); }

for gui_case in empty-input no-input files-off; do
  folder=$(new_folder)
  case $gui_case in
    empty-input) : >"$folder/data/input.txt" ;;
    no-input) ;;
    files-off)
      printf '%s\r\n' ',S.11' '50' '60' '200' '0SSNN' 'NSS' "$folder/data" >"$folder/CONFIG.INI"
      printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt" ;;
  esac
  before=$(snapshot "$folder")
  run_windowed "$folder"
  [ "$status" -eq 124 ] || fail "$gui_case: the window did not stay open (exit status $status, $err)"
  [ "$(snapshot "$folder")" = "$before" ] || fail "$gui_case: the data files changed"
  rm -rf "$folder"
done

# 4. A CONFIG.INI that cannot be read: its error on standard error, then the
#    window with the default settings (external files off).
folder=$(new_folder)
rm "$folder/CONFIG.INI"
mkdir "$folder/CONFIG.INI"
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
run_windowed "$folder"
[ "$status" -eq 124 ] || fail "unreadable settings: the window did not stay open (exit status $status, $err)"
[[ "$err" == *CONFIG.INI* ]] || fail "unreadable settings: no error naming CONFIG.INI on standard error ($err)"
[ ! -e "$folder/data/output.txt" ] || fail "unreadable settings: a batch run took place"
rm -rf "$folder"

if [ "$failures" -ne 0 ]; then
  echo "$failures batch case(s) failed" >&2
  exit 1
fi
echo "batch mode: all cases passed"
