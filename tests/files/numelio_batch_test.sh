#!/usr/bin/env bash
# The real program in batch mode, without any display:
#   numelio_batch_test.sh PATH/TO/numelio [EMULATOR...]
# Each case runs the program in a fresh working folder whose CONFIG.INI turns
# the external files on, then checks the files it leaves and its exit status.
#
# With an emulator (wine64 and numelio.exe), every case that the emulator can
# express runs the Windows program: Wine shows neither links, pipes nor devices
# as such, has no resource limits of its own and opens no window here, so
# those cases are left out (the Windows refusals are unit tests of
# batch_files_tests). With NUMELIO_REFERENCE naming the Linux program, the
# calculations below also run through both and must give byte-identical files.
set -euo pipefail
program=$(realpath "$1")
shift
runner=("$@")
failures=0
windows=no
[ ${#runner[@]} -eq 0 ] || windows=yes

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run_case FOLDER [LIMIT VALUE]: runs the program in FOLDER with no display
# at all (no DISPLAY, no platform plug-in chosen), so creating any GUI object
# would fail, under the resource limit "ulimit LIMIT VALUE" when one is given;
# sets status and err.
run_case() {
  local folder=$1
  shift
  set +e
  (cd "$folder" && { [ $# -eq 0 ] || ulimit "$@"; } && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
     timeout 60 "${runner[@]}" "$program" >"$folder/.stdout" 2>"$folder/.stderr")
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

# The data folder's files as name and bytes, to compare before and after. The
# folder's lock file (.numelio-lock, empty, kept for good once a run took the
# lock) is no data file.
snapshot() { (cd "$1/data" && for f in $(ls -A | grep -vx '.numelio-lock' | sort); do printf '%s:' "$f"; od -An -tx1 "$f" | tr -d ' \n'; echo; done); }

if [ $windows = no ] && [ -x "$(dirname "$program")/numelio-gui" ]; then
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

# 3b. The window program runs with huge pages for its heap (glibc reads the
#     setting from the environment it starts with); a choice the user made
#     for that setting is kept, and the user's other settings stay. (The
#     other setting is one glibc does not know: glibc cuts the environment's
#     copy of the text after each setting it reads.)
# (Outputs are read whole before matching: with pipefail, "grep -q" closing
# the pipe early would fail the writer and with it the test.)
libc_kind=$(ldd --version 2>&1 || true)
if [[ ${libc_kind,,} == *glibc* || ${libc_kind,,} == *"gnu libc"* ]]; then
  for given in none glibc.malloc.hugetlb=0 numelio.unknown=2; do
    case $given in
      none) expect=glibc.malloc.hugetlb=1 ;;
      glibc.malloc.hugetlb=0) expect=$given ;;
      *) expect=$given:glibc.malloc.hugetlb=1 ;;
    esac
    folder=$(new_folder)
    (cd "$folder" && if [ "$given" = none ]; then unset GLIBC_TUNABLES; else export GLIBC_TUNABLES=$given; fi &&
       exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1) &
    pid=$!
    seen=
    for _ in $(seq 50); do
      sleep 0.1
      if [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == */numelio-gui ]]; then
        seen=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^GLIBC_TUNABLES=//p')
        break
      fi
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ "$seen" = "$expect" ] || fail "tunables $given: the window program started with GLIBC_TUNABLES='$seen', not '$expect'"
    rm -rf "$folder"
  done
fi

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
else
  echo "SKIP: the window program's start (no numelio-gui here)"
fi

# 5. Without any display and with no calculation waiting, the program says
#    why it cannot open its window instead of letting the toolkit abort; with
#    the external files on, a line 7 that names no usable folder is reported.
no_window_cases=(missing-folder file-as-folder)
[ $windows = yes ] || no_window_cases+=(no-display)
for no_window in "${no_window_cases[@]}"; do
  folder=$(new_folder)
  case $no_window in
    no-display) expect='DISPLAY' ;;
    missing-folder)
      printf '%s\r\n' ',S.11' '50' '60' '200' '0SSNN' 'SSS' "$folder/absent" >"$folder/CONFIG.INI"
      expect='absent' ;;
    file-as-folder)
      printf '%s\r\n' ',S.11' '50' '60' '200' '0SSNN' 'SSS' "$folder/CONFIG.INI" >"$folder/CONFIG.INI"
      expect='line 7' ;;
  esac
  run_case "$folder"
  [ "$status" -eq 1 ] || fail "$no_window: exit status $status, expected 1 ($err)"
  [[ "$err" == *"$expect"* ]] || fail "$no_window: the message does not say why: $err"
  rm -rf "$folder"
done

# 5w. Windows: with no calculation waiting, numelio.exe starts numelio-gui.exe
#     from its own folder (not the working folder) with its arguments, each
#     given back whole by the system's splitting, and ends at once with
#     status 0; without the window program it says so with status 1. A
#     CONFIG.INI that cannot be read is reported, and the window still starts
#     (to show it), but the status is 1.
if [ $windows = yes ] && [ -n "${NUMELIO_FAKE_WINDOW_PROGRAM:-}" ]; then
  # run_launcher FOLDER ARGUMENT...: runs FOLDER/bin/numelio.exe in FOLDER.
  run_launcher() {
    local folder=$1
    shift
    set +e
    (cd "$folder" && NUMELIO_FAKE_WINDOW_LOG=started.txt timeout 60 "${runner[@]}" "$folder/bin/numelio.exe" "$@" \
       >"$folder/.stdout" 2>"$folder/.stderr")
    status=$?
    set -e
    err=$(cat "$folder/.stderr")
  }
  # The window program's arguments as it logged them (it may still be starting).
  started() {
    for _ in $(seq 100); do [ -e "$1/started.txt" ] && break; sleep 0.1; done
    cat "$1/started.txt" 2>/dev/null || echo "<not started>"
  }
  for launch in no-input settings-folder; do
    folder=$(new_folder)
    mkdir "$folder/bin"
    cp "$program" "$folder/bin/numelio.exe"
    case $launch in
      settings-folder) rm "$folder/CONFIG.INI"; mkdir "$folder/CONFIG.INI"
        printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt" ;;
    esac
    before=$(snapshot "$folder")
    run_launcher "$folder" -reverse
    [ "$status" -eq 1 ] || fail "$launch without the window program: exit status $status ($err)"
    [[ "$err" == *"numelio-gui.exe"* ]] || fail "$launch without the window program: the message does not name it: $err"
    cp "$NUMELIO_FAKE_WINDOW_PROGRAM" "$folder/bin/numelio-gui.exe"
    run_launcher "$folder" -title 'C:\My Data\' -name 'say "hi"' -session '' -style 'a\\"b' -qwindowtitle $'\xc3\xa9\xe2\x82\xac'
    expect_status=0
    [ $launch = no-input ] || expect_status=1
    [ "$status" -eq "$expect_status" ] || fail "$launch: exit status $status, expected $expect_status ($err)"
    expected=$(printf '[%s]\n' -title 'C:\My Data\' -name 'say "hi"' -session '' -style 'a\\"b' -qwindowtitle \
                 $'\xc3\xa9\xe2\x82\xac')
    [ "$(started "$folder")" = "$expected" ] || fail "$launch: the window program got other arguments: $(started "$folder")"
    [ "$(snapshot "$folder")" = "$before" ] || fail "$launch: the data files changed"
    if [ $launch = settings-folder ]; then
      [[ "$err" == *CONFIG.INI* ]] || fail "unreadable settings: no error naming CONFIG.INI on standard error ($err)"
    else
      [ -z "$err" ] || fail "$launch: standard error not empty: $err"
    fi
    rm -rf "$folder"
  done
fi

# 5f. Windows: a failure before the calculation (a working folder that does
#     not exist, a CONFIG.INI that another program holds open without sharing)
#     ends numelio.exe with status 1 and the reason on standard error, although
#     the window program still starts to show it; the caller's files keep their
#     content. Once the settings file is released, the same run calculates.
if [ $windows = yes ] && [ -n "${NUMELIO_FAKE_WINDOW_PROGRAM:-}" ] && [ -n "${NUMELIO_HOLD_FILE:-}" ]; then
  # A new working folder with numelio.exe and the stand-in window program in
  # its bin\ folder, 2 + 3 waiting in input.txt and an old output.txt.
  launcher_folder() {
    local folder
    folder=$(new_folder)
    mkdir "$folder/bin"
    cp "$program" "$folder/bin/numelio.exe"
    cp "$NUMELIO_FAKE_WINDOW_PROGRAM" "$folder/bin/numelio-gui.exe"
    printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
    printf 'old\r\n' >"$folder/data/output.txt"
    echo "$folder"
  }
  for early in missing-folder held-settings; do
    folder=$(launcher_folder)
    before=$(snapshot "$folder")
    arguments=()
    holder=
    case $early in
      missing-folder) arguments=(--folder absent); expect='absent*does not exist' ;;
      held-settings) expect='CONFIG.INI*in use by another program'
        (cd "$folder" && timeout 60 "${runner[@]}" "$NUMELIO_HOLD_FILE" CONFIG.INI >/dev/null 2>&1) &
        holder=$!
        for _ in $(seq 200); do [ -e "$folder/CONFIG.INI.held" ] && break; sleep 0.1; done
        [ -e "$folder/CONFIG.INI.held" ] || fail "$early: the holding program did not start"
        rm -f "$folder/CONFIG.INI.held" ;;
    esac
    run_launcher "$folder" "${arguments[@]}"
    [ "$status" -eq 1 ] || fail "$early: exit status $status, expected 1 ($err)"
    # $expect is a pattern: unquoted, so that its * matches anything.
    [[ "$err" == *$expect* ]] || fail "$early: the message does not say why: $err"
    [ "$(started "$folder")" != "<not started>" ] || fail "$early: the window program did not start to show why"
    [ "$(snapshot "$folder")" = "$before" ] || fail "$early: the data files changed"
    if [ -n "$holder" ]; then
      : >"$folder/CONFIG.INI.release"
      wait "$holder" || true
      rm -f "$folder/CONFIG.INI.release"
      run_launcher "$folder"
      [ "$status" -eq 0 ] || fail "$early, released: exit status $status ($err)"
      printf '5,0\r\n' | cmp -s - "$folder/data/output.txt" || fail "$early, released: output.txt"
    fi
    rm -rf "$folder"
  done

  # A batch file's own folder, `--folder "%~dp0"`: the folder ends in a
  # backslash, which makes the closing quote a literal one for the C runtime
  # (the program gets `Z:\...\dir" -title x` as one argument). The program
  # reads it as the folder meant, so the calculation runs there, in both forms
  # of the option; cmd.exe runs the file, from another folder and without
  # NUMELIO_FOLDER, so that only the option can name the folder.
  for form in '--folder "%~dp0"' '--folder="%~dp0"'; do
    folder=$(launcher_folder)
    printf '@"%%~dp0bin\\numelio.exe" %s -title x\r\n@exit /b %%errorlevel%%\r\n' "$form" >"$folder/run.bat"
    set +e
    (cd "$folder/data" && env -u NUMELIO_FOLDER timeout 60 "${runner[@]}" cmd /c '..\run.bat' \
       >"$folder/.stdout" 2>"$folder/.stderr")
    status=$?
    set -e
    err=$(cat "$folder/.stderr")
    [ "$status" -eq 0 ] || fail "batch file $form: exit status $status ($err)"
    [ -z "$err" ] || fail "batch file $form: standard error not empty: $err"
    printf '5,0\r\n' | cmp -s - "$folder/data/output.txt" || fail "batch file $form: no calculation in its folder"
    rm -rf "$folder"
  done
fi

# The data folder's files with their bytes, hidden ones included (a temporary
# file left behind would show here) but the lock file.
listing() { (cd "$1" && for f in $(ls -A | grep -vx '.numelio-lock' | sort); do
  if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; elif [ -f "$f" ]; then printf '%s:' "$f"; od -An -tx1 "$f" | tr -d ' \n'; echo; else echo "$f ($(stat -c %F "$f"))"; fi
done); }

count_line() { head -n 1 "$1" | tr -d '\r'; }

history_entries() { grep -c '^Number: ' "$1" 2>/dev/null || true; }

# 5s. Windows: a batch file that another program holds open without sharing it
#     stops the run with status 1 and a message saying so; nothing is written
#     (input.txt and Memory.txt are read first, output.txt is written first) and
#     input.txt keeps the calculation; once the file is released, the retry
#     completes the run.
if [ $windows = yes ] && [ -n "${NUMELIO_HOLD_FILE:-}" ]; then
  for held in input.txt output.txt Memory.txt; do
    folder=$(new_folder)
    printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
    printf 'old\r\n' >"$folder/data/output.txt"
    printf '1\r\nNumber: 1\r\nold\r\n' >"$folder/data/Memory.txt"
    before=$(snapshot "$folder")
    (cd "$folder/data" && timeout 60 "${runner[@]}" "$NUMELIO_HOLD_FILE" "$held" >/dev/null 2>&1) &
    holder=$!
    for _ in $(seq 200); do [ -e "$folder/data/$held.held" ] && break; sleep 0.1; done
    if [ ! -e "$folder/data/$held.held" ]; then
      fail "held $held: the holding program did not start"
    else
      rm "$folder/data/$held.held"
      run_case "$folder"
      [ "$status" -eq 1 ] || fail "held $held: exit status $status, expected 1 ($err)"
      [[ "$err" == *"$held"*"in use by another program"* ]] || fail "held $held: no clear message: $err"
      [ "$(snapshot "$folder")" = "$before" ] || fail "held $held: the folder changed"
    fi
    : >"$folder/data/$held.release"
    wait "$holder" || true
    rm -f "$folder/data/$held.release"
    run_case "$folder"
    [ "$status" -eq 0 ] || fail "held $held, retry: exit status $status ($err)"
    [ "$(count_line "$folder/data/Memory.txt")" = 2 ] || fail "held $held, retry: not exactly one new entry"
    printf '5,0\r\n' | cmp -s - "$folder/data/output.txt" || fail "held $held, retry: output.txt"
    rm -rf "$folder"
  done
fi

if [ $windows = no ]; then
# 6. A full disk (a file size limit, with SIGXFSZ ignored by the program): the
#    run fails with status 1, every file keeps its old content whole, no
#    temporary file stays, input.txt keeps the calculation; the retry with room
#    adds exactly one history entry.
folder=$(new_folder)
big=$(printf '9%.0s' $(seq 3000))
printf '%s\r\n*\r\n1\r\n' "$big" >"$folder/data/input.txt"
printf 'old\r\n' >"$folder/data/output.txt"
before=$(listing "$folder/data")
run_case "$folder" -f 2
[ "$status" -eq 1 ] || fail "full disk (output): exit status $status ($err)"
[[ "$err" == *output.txt* ]] || fail "full disk (output): the message does not name output.txt: $err"
[ "$(listing "$folder/data")" = "$before" ] || fail "full disk (output): the folder changed"
rm -rf "$folder"

folder=$(new_folder)
{ printf '3\r\nNumber: 3\r\n'; for i in $(seq 200); do printf 'an old history line of some length\r\n'; done; } \
  >"$folder/data/Memory.txt"
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
before_memory=$(od -An -tx1 "$folder/data/Memory.txt")
run_case "$folder" -f 4
[ "$status" -eq 1 ] || fail "full disk (Memory.txt): exit status $status ($err)"
[[ "$err" == *Memory.txt* ]] || fail "full disk (Memory.txt): the message does not name Memory.txt: $err"
[ "$(od -An -tx1 "$folder/data/Memory.txt")" = "$before_memory" ] || fail "full disk (Memory.txt): Memory.txt changed"
printf '2\r\n+\r\n3\r\n' | cmp -s - "$folder/data/input.txt" || fail "full disk (Memory.txt): input.txt changed"
[ -z "$(cd "$folder/data" && ls -A | grep numelio-new)" ] || fail "full disk (Memory.txt): a temporary file stayed"
run_case "$folder"
[ "$status" -eq 0 ] || fail "full disk retry: exit status $status ($err)"
[ "$(history_entries "$folder/data/Memory.txt")" = 2 ] || fail "full disk retry: not exactly one new entry"
[ "$(count_line "$folder/data/Memory.txt")" = 4 ] || fail "full disk retry: count is not 4"
rm -rf "$folder"

# Running out of memory (an address space limit) is an error that loses
# nothing. AddressSanitizer cannot start under such a limit: skipped there.
# The runtime may be linked in statically, so its symbols are looked for in
# the program itself.
if grep -qa __asan_init "$program"; then
  echo "SKIP: out of memory (the program is built with AddressSanitizer)"
else
  folder=$(new_folder)
  { head -c 1000000 /dev/zero | tr '\0' '7'; printf '\r\n*\r\n'; head -c 1000000 /dev/zero | tr '\0' '3'; printf '\r\n'; } \
    >"$folder/data/input.txt"
  before=$(listing "$folder/data")
  run_case "$folder" -v 20000
  [ "$status" -eq 1 ] || fail "out of memory: exit status $status ($err)"
  [[ "$err" == *memory* ]] || fail "out of memory: no clear message: $err"
  [ "$(listing "$folder/data")" = "$before" ] || fail "out of memory: the folder changed"
  rm -rf "$folder"
fi
else
  echo "SKIP: full disk and out of memory (resource limits) under the emulator"
fi

# 7. A run killed at each commit point, then retried: the same files as one
#    clean run, with exactly one history entry.
for point in output last memory input; do
  folder=$(new_folder)
  printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
  set +e
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM NUMELIO_TEST_KILL_AT=$point \
     timeout 60 "${runner[@]}" "$program" >/dev/null 2>&1) 2>/dev/null
  status=$?
  set -e
  [ "$status" -eq 137 ] || fail "killed at $point: the hook did not stop the program (status $status)"
  # Killed after emptying input.txt, the run was complete: nothing to retry.
  if [ $point != input ]; then
    run_case "$folder"
    [ "$status" -eq 0 ] || fail "killed at $point, retry: exit status $status ($err)"
  fi
  { printf '1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n'; printf '=%.0s' $(seq 72); printf '\r\n'; } |
    cmp -s - "$folder/data/Memory.txt" || fail "killed at $point, retry: Memory.txt is not one entry"
  printf '5,0\r\n' | cmp -s - "$folder/data/output.txt" || fail "killed at $point, retry: output.txt"
  [ ! -s "$folder/data/input.txt" ] || fail "killed at $point, retry: input.txt not emptied"
  rm -rf "$folder"
done

# 8. The batch folder is outside input: links, pipes, devices and folders in a
#    batch file's place are refused before anything is written; the link's
#    target is neither read, emptied nor replaced, and nothing blocks.
special_cases=(memory-folder output-folder)
[ $windows = yes ] || special_cases+=(input-link output-link last-link memory-link input-fifo input-dev-zero output-fifo)
for special in "${special_cases[@]}"; do
  folder=$(new_folder)
  target="$folder/target.txt"
  printf '7\r\n*\r\n6\r\n' >"$target"
  [ "$special" = input-link ] || [ "$special" = input-fifo ] || [ "$special" = input-dev-zero ] ||
    printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
  case $special in
    input-link) ln -s "$target" "$folder/data/input.txt" ;;
    output-link) ln -s "$target" "$folder/data/output.txt" ;;
    last-link) ln -s "$target" "$folder/data/last.txt" ;;
    memory-link) ln -s "$target" "$folder/data/Memory.txt" ;;
    input-fifo) mkfifo "$folder/data/input.txt" ;;
    input-dev-zero) ln -s /dev/zero "$folder/data/input.txt" ;;
    output-fifo) mkfifo "$folder/data/output.txt" ;;
    memory-folder) mkdir "$folder/data/Memory.txt" ;;
    output-folder) mkdir "$folder/data/output.txt" ;;
  esac
  before=$(listing "$folder/data")
  run_case "$folder"
  [ "$status" -eq 1 ] || fail "$special: exit status $status, expected 1 ($err)"
  [[ "$err" == *"regular files"* ]] || fail "$special: no clear message: $err"
  [ "$(listing "$folder/data")" = "$before" ] || fail "$special: the folder changed"
  printf '7\r\n*\r\n6\r\n' | cmp -s - "$target" || fail "$special: the link's target changed"
  rm -rf "$folder"
done

# The folder on line 7 may itself be a link: the user chose it.
folder=$(new_folder)
ln -s "$folder/data" "$folder/linked"
printf '%s\r\n' ',S.11' '50' '60' '200' '0SSNN' 'SNN' "$folder/linked" >"$folder/CONFIG.INI"
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
run_case "$folder"
[ "$status" -eq 0 ] || fail "linked folder: exit status $status ($err)"
printf '5,0\r\n' | cmp -s - "$folder/data/output.txt" || fail "linked folder: output.txt"
rm -rf "$folder"

# An input.txt beyond the size limit is an error, not an attempt.
folder=$(new_folder)
truncate -s 300M "$folder/data/input.txt"
run_case "$folder"
[ "$status" -eq 1 ] || fail "huge input: exit status $status ($err)"
[[ "$err" == *"larger than"* ]] || fail "huge input: no clear message: $err"
[ ! -e "$folder/data/output.txt" ] || fail "huge input: output.txt written"
rm -rf "$folder"

# 9. A folder that takes no new file while its files are writable: the files
#    are rewritten in place. Root ignores permissions, so as root the folder is
#    made immutable (chattr +i) when the file system allows it.
folder=$(new_folder)
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
printf 'old\r\n' >"$folder/data/output.txt"
printf 'old\r\n' >"$folder/data/last.txt"
printf '1\r\nold\r\n' >"$folder/data/Memory.txt"
locked=no
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$folder/data" && locked=chmod
elif chattr +i "$folder/data" 2>/dev/null; then
  locked=chattr
fi
if [ $locked = no ]; then
  echo "SKIP: unwritable folder (running as root and chattr +i is not available here)"
else
  # The marker beside Memory.txt cannot be created either: Memory.txt is then
  # still written in place and the run succeeds.
  run_case "$folder"
  [ "$status" -eq 0 ] || fail "unwritable folder: exit status $status ($err)"
  printf '5,0\r\n' | cmp -s - "$folder/data/output.txt" || fail "unwritable folder: output.txt"
  printf '2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n' | cmp -s - "$folder/data/last.txt" || fail "unwritable folder: last.txt"
  [ "$(count_line "$folder/data/Memory.txt")" = 2 ] || fail "unwritable folder: Memory.txt"
  [ ! -s "$folder/data/input.txt" ] || fail "unwritable folder: input.txt not emptied"
  if [ $locked = chattr ]; then chattr -i "$folder/data"; else chmod u+w "$folder/data"; fi
fi
rm -rf "$folder"

# 10. Counts and byte order marks: a count at the largest 32-bit value starts a
#     new history (it is past the limit) instead of overflowing; a UTF-8 byte
#     order mark in front of CONFIG.INI, Memory.txt or input.txt is skipped and
#     never written.
folder=$(new_folder)
printf '\xEF\xBB\xBF.S,11\r\n50\r\n60\r\n200\r\n0SSNN\r\nSSS\r\n%s\r\n' "$folder/data" >"$folder/CONFIG.INI"
printf '\xEF\xBB\xBF2.5\r\n+\r\n1\r\n' >"$folder/data/input.txt"
printf '\xEF\xBB\xBF4\r\nNumber: 4\r\nold\r\n' >"$folder/data/Memory.txt"
run_case "$folder"
[ "$status" -eq 0 ] || fail "byte order marks: exit status $status ($err)"
printf '3.5\r\n' | cmp -s - "$folder/data/output.txt" || fail "byte order marks: output.txt (decimal symbol from CONFIG.INI)"
[ "$(count_line "$folder/data/Memory.txt")" = 5 ] || fail "byte order marks: Memory.txt count"
rm -rf "$folder"

folder=$(new_folder)
printf '2147483647\r\nold\r\n' >"$folder/data/Memory.txt"
printf '2\r\n+\r\n3\r\n' >"$folder/data/input.txt"
run_case "$folder"
[ "$status" -eq 0 ] || fail "largest count: exit status $status ($err)"
[ "$(count_line "$folder/data/Memory.txt")" = 1 ] || fail "largest count: the history did not start again"
rm -rf "$folder"

# 11. The history words follow LC.INI: Portuguese gives "Número: " (Windows-1252)
#     and the remainder key's "Resto".
folder=$(new_folder)
printf 'PT\r\nBR\r\n' >"$folder/LC.INI"
printf '%s\r\n' ',S.11' '50' '60' '200' '0SSSN' 'SSS' "$folder/data" >"$folder/CONFIG.INI"
printf '7\r\n|\r\n2\r\n' >"$folder/data/input.txt"
run_case "$folder"
[ "$status" -eq 0 ] || fail "Portuguese: exit status $status ($err)"
grep -q $'^N\xFAmero: 1\r$' "$folder/data/Memory.txt" || fail "Portuguese: no number line in Portuguese"
grep -q $'^Data: ' "$folder/data/Memory.txt" || fail "Portuguese: no date line in Portuguese"
grep -q $'^Resto\r$' "$folder/data/last.txt" || fail "Portuguese: no remainder line in Portuguese"
rm -rf "$folder"

# 12. Byte identity with another build (NUMELIO_REFERENCE, the Linux program):
#     the same calculations in the three languages give the same output.txt,
#     last.txt and Memory.txt, the history accumulating over the run. The date
#     lines carry the moment of each run: their digits are masked before the
#     comparison.
if [ -n "${NUMELIO_REFERENCE:-}" ]; then
  reference=$(realpath "$NUMELIO_REFERENCE")
  masked() { sed -E 's/^(Date|Fecha|Data): [0-9]{4}\/[0-9]{2}\/[0-9]{2} - [0-9]{2}:[0-9]{2}:[0-9]{2}/\1: <date>/' "$1"; }
  # Every operator in English; in Spanish and Portuguese the calculations
  # whose history lines hold words of the language (number, date, remainder).
  all_calculations=('2;+;3' '1234567;*;2' '-7;\\;2' '-7;|;2' '1;/;7' '2;R' '200;+;10;%' '0,5;-;7' '2;x;3'
                    "$(printf '9%.0s' $(seq 300));*;$(printf '7%.0s' $(seq 250))")
  worded_calculations=('2;+;3' '-7;|;2' '1;/;7')
  compared=0
  for lang in EN ES PT; do
    mine=$(new_folder)
    theirs=$(new_folder)
    for f in "$mine" "$theirs"; do
      printf '%s\r\nBR\r\n' "$lang" >"$f/LC.INI"
      # Date, number and separator lines on; history at the top; both files.
      printf '%s\r\n' ',S.11' '50' '60' '200' '0SSSN' 'SSS' "$f/data" >"$f/CONFIG.INI"
    done
    if [ $lang = EN ]; then calculations=("${all_calculations[@]}"); else calculations=("${worded_calculations[@]}"); fi
    for calc in "${calculations[@]}"; do
      for f in "$mine" "$theirs"; do tr ';' '\n' <<<"$calc" | sed 's/$/\r/' >"$f/data/input.txt"; done
      run_case "$mine"
      [ "$status" -eq 0 ] || fail "identity $lang $calc: exit status $status ($err)"
      set +e
      (cd "$theirs" && timeout 60 "$reference" >/dev/null 2>&1)
      reference_status=$?
      set -e
      [ "$reference_status" -eq 0 ] || fail "identity $lang $calc: the reference build's exit status $reference_status"
      [ -s "$mine/data/output.txt" ] || fail "identity $lang $calc: no output.txt"
      for file in output.txt last.txt Memory.txt; do
        if ! cmp -s <(masked "$mine/data/$file") <(masked "$theirs/data/$file"); then
          fail "identity $lang $calc: $file differs from the reference build's"
        fi
      done
      compared=$((compared + 1))
    done
    grep -q '<date>' <(masked "$mine/data/Memory.txt") || fail "identity $lang: no date line was compared"
    rm -rf "$mine" "$theirs"
  done
  echo "byte identity with $reference: $compared calculations compared"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures batch case(s) failed" >&2
  exit 1
fi
echo "batch mode: all cases passed"
