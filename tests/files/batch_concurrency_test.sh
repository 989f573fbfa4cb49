#!/usr/bin/env bash
# Several batch runs on one folder at once, as scripts that share a folder
# start them:  batch_concurrency_test.sh PATH/TO/numelio HOLD_LOCK [EMULATOR...]
# The runs take turns through the folder's lock: none fails because another
# is running, each calculation reaches the history exactly once, no temporary
# file stays, a run that finds the folder locked for its whole wait says so
# with status 75 and keeps input.txt, and a run killed while it holds the lock
# does not hold up the next one.
#
# The program is copied beside a stand-in window program, which a run that
# finds no calculation waiting (another run did it) starts instead of the
# window; the stand-in leaves a file named by NUMELIO_FAKE_WINDOW_LOG, so the
# test knows exactly which runs calculated. With an emulator (Wine), the
# stand-in is NUMELIO_FAKE_WINDOW_PROGRAM.
set -euo pipefail
program=$(realpath "$1")
hold_lock=$(realpath "$2")
shift 2
runner=("$@")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
if [ ${#runner[@]} -eq 0 ]; then
  cp "$program" "$work/bin/numelio"
  printf '#!/bin/sh\n: >"$NUMELIO_FAKE_WINDOW_LOG"\n' >"$work/bin/numelio-gui"
  chmod +x "$work/bin/numelio-gui"
  launcher="$work/bin/numelio"
else
  cp "$program" "$work/bin/numelio.exe"
  cp "${NUMELIO_FAKE_WINDOW_PROGRAM:?the stand-in window program}" "$work/bin/numelio-gui.exe"
  launcher="$work/bin/numelio.exe"
fi

# A working folder whose CONFIG.INI turns the batch files, the history file and
# last.txt on, with the batch files in the working folder itself (line 7 empty).
new_folder() {
  local folder
  folder=$(mktemp -d -p "$work")
  printf '%s\r\n' ',S.11' '50' '60' '10000' '0SSNN' 'SSS' '' >"$folder/CONFIG.INI"
  echo "$folder"
}

# start_run FOLDER N: one run in the background, as a caller starts it; its
# status goes to FOLDER/.status.N, its standard error to FOLDER/.err.N.
start_run() {
  local folder=$1 n=$2
  (cd "$folder" && set +e &&
     env NUMELIO_FOLDER=. QT_QPA_PLATFORM=offscreen NUMELIO_FAKE_WINDOW_LOG="$folder/.window.$n" \
       timeout 120 "${runner[@]}" "$launcher" >/dev/null 2>"$folder/.err.$n"
   echo $? >"$folder/.status.$n") &
}

# windows_started FOLDER: how many stand-in windows have left their file.
windows_started() { find "$1" -maxdepth 1 -name '.window.*' ! -name '*.part' | wc -l; }

# check_runs FOLDER RUNS: every run ended with status 0; sets computed to the
# number of runs that did a calculation (those that started no window).
check_runs() {
  local folder=$1 runs=$2 n windows=0
  # On Windows the launcher ends as soon as it has started the window program,
  # which may leave its file a moment later: wait until no new one appears.
  if [ ${#runner[@]} -ne 0 ]; then
    local seen=-1 now quiet=0
    for _ in $(seq 300); do
      now=$(windows_started "$folder")
      if [ "$now" -eq "$seen" ]; then quiet=$((quiet + 1)); else quiet=0; seen=$now; fi
      { [ "$now" -ge $((runs - 1)) ] || [ "$quiet" -ge 20 ]; } && break
      sleep 0.1
    done
  fi
  for n in $(seq "$runs"); do
    local status
    status=$(cat "$folder/.status.$n" 2>/dev/null || echo missing)
    [ "$status" = 0 ] || fail "run $n: exit status $status ($(cat "$folder/.err.$n" 2>/dev/null))"
    [ ! -e "$folder/.window.$n" ] || windows=$((windows + 1))
  done
  computed=$((runs - windows))
  rm -f "$folder"/.status.* "$folder"/.err.* "$folder"/.window.*
}

# no_stray_files FOLDER WHAT: only the batch files, the settings and the lock file.
no_stray_files() {
  local stray
  stray=$(cd "$1" && ls -A | grep -vx -e CONFIG.INI -e input.txt -e output.txt -e last.txt -e Memory.txt \
            -e .numelio-lock || true)
  [ -z "$stray" ] || fail "$2: files left behind: $stray"
}

history_entries() { grep -c '^Number: ' "$1" 2>/dev/null || true; }
count_line() { head -n 1 "$1" | tr -d '\r'; }

runs=20
rounds=5

# 1. Rounds of twenty runs started at once on one calculation: exactly one
#    run calculates it, the others find input.txt emptied and start the
#    window; the history gains exactly one entry per round.
folder=$(new_folder)
for round in $(seq "$rounds"); do
  printf '%s\r\n+\r\n1000\r\n' "$round" >"$folder/input.txt"
  for n in $(seq "$runs"); do start_run "$folder" "$n"; done
  wait
  check_runs "$folder" "$runs"
  [ "$computed" -eq 1 ] || fail "round $round: $computed runs calculated the one calculation"
  [ "$(history_entries "$folder/Memory.txt")" -eq "$round" ] || fail "round $round: $(history_entries "$folder/Memory.txt") entries in Memory.txt"
  [ "$(count_line "$folder/Memory.txt")" = "$round" ] || fail "round $round: count line $(count_line "$folder/Memory.txt")"
  printf '%s,0\r\n' "$((round + 1000))" | sed 's/^\(.\)\(...\),0/\1.\2,0/' | cmp -s - "$folder/output.txt" ||
    fail "round $round: output.txt holds $(tr -d '\r' <"$folder/output.txt")"
  [ ! -s "$folder/input.txt" ] || fail "round $round: input.txt not emptied"
done
grep -q "^Number: $rounds"$'\r'"\$" "$folder/Memory.txt" || fail "rounds: the newest entry is not number $rounds"
no_stray_files "$folder" rounds

# 2. Twenty callers at once, each putting its own calculation in input.txt
#    (whole, by a rename) and starting a run: callers that share one
#    input.txt overwrite each other's calculations, but every calculation that
#    a run did is in the history exactly once, and the count line counts them.
folder=$(new_folder)
for n in $(seq "$runs"); do
  (printf '%s\r\n+\r\n0\r\n' "$((n * 7))" >"$folder/.in.$n" && mv "$folder/.in.$n" "$folder/input.txt") &&
    start_run "$folder" "$n"
done
wait
check_runs "$folder" "$runs"
entries=$(history_entries "$folder/Memory.txt")
[ "$entries" -eq "$computed" ] || fail "callers: $computed runs calculated, $entries entries in Memory.txt"
[ "$(count_line "$folder/Memory.txt")" = "$entries" ] || fail "callers: count line $(count_line "$folder/Memory.txt") for $entries entries"
results=$(tr -d '\r' <"$folder/Memory.txt" | sed -n '/^=$/{n;p}' | sort)
[ "$(uniq <<<"$results" | wc -l)" -eq "$entries" ] || fail "callers: a calculation is in the history twice: $results"
[ "$(seq "$entries" | sort)" = "$(tr -d '\r' <"$folder/Memory.txt" | sed -n 's/^Number: //p' | sort)" ] ||
  fail "callers: the entries are not numbered 1 to $entries"
no_stray_files "$folder" callers

# 3. The folder locked by another process for longer than the run's wait:
#    status 75, a message saying why, input.txt and the other files as they
#    were; once the lock is released, the retry calculates.
folder=$(new_folder)
printf '2\r\n+\r\n3\r\n' >"$folder/input.txt"
printf 'old\r\n' >"$folder/output.txt"
(cd "$folder" && timeout 90 "${runner[@]}" "$hold_lock" . >/dev/null 2>&1) &
holder=$!
for _ in $(seq 300); do [ -e "$folder/lock.held" ] && break; sleep 0.1; done
if [ ! -e "$folder/lock.held" ]; then
  fail "locked folder: the lock holder did not start"
else
  set +e
  (cd "$folder" && env NUMELIO_FOLDER=. NUMELIO_LOCK_WAIT=1 timeout 60 "${runner[@]}" "$launcher" >/dev/null 2>"$work/err")
  status=$?
  set -e
  [ "$status" -eq 75 ] || fail "locked folder: exit status $status, expected 75 ($(cat "$work/err"))"
  grep -q "busy" "$work/err" || fail "locked folder: no message saying the folder was busy: $(cat "$work/err")"
  printf '2\r\n+\r\n3\r\n' | cmp -s - "$folder/input.txt" || fail "locked folder: input.txt changed"
  printf 'old\r\n' | cmp -s - "$folder/output.txt" || fail "locked folder: output.txt changed"
  [ ! -e "$folder/Memory.txt" ] || fail "locked folder: Memory.txt was written"
fi
: >"$folder/lock.release"
wait "$holder" || fail "locked folder: the lock holder failed"
rm -f "$folder/lock.held" "$folder/lock.release"
set +e
(cd "$folder" && env NUMELIO_FOLDER=. NUMELIO_LOCK_WAIT=0 timeout 60 "${runner[@]}" "$launcher" >/dev/null 2>"$work/err")
status=$?
set -e
[ "$status" -eq 0 ] || fail "locked folder, retry: exit status $status ($(cat "$work/err"))"
printf '5,0\r\n' | cmp -s - "$folder/output.txt" || fail "locked folder, retry: output.txt"

# 4. A run killed (as by SIGKILL or a crash) while it holds the lock: the
#    system releases the lock with the process, so the next run, which waits
#    not at all, proceeds at once and completes the history with one entry.
#    (Test builds stop at a commit point named by NUMELIO_TEST_KILL_AT.)
folder=$(new_folder)
printf '2\r\n+\r\n3\r\n' >"$folder/input.txt"
set +e
(cd "$folder" && env NUMELIO_FOLDER=. NUMELIO_TEST_KILL_AT=output timeout 60 "${runner[@]}" "$launcher" \
   >/dev/null 2>&1)
status=$?
(cd "$folder" && env NUMELIO_FOLDER=. NUMELIO_LOCK_WAIT=0 timeout 60 "${runner[@]}" "$launcher" >/dev/null 2>"$work/err")
retry=$?
set -e
[ "$status" -ne 0 ] || fail "killed run: the run was not stopped at the commit point"
[ "$retry" -eq 0 ] || fail "killed run: the next run did not proceed (status $retry: $(cat "$work/err"))"
[ "$(count_line "$folder/Memory.txt")" = 1 ] || fail "killed run: Memory.txt does not hold exactly one entry"
no_stray_files "$folder" "killed run"

if [ "$failures" -ne 0 ]; then
  echo "$failures batch concurrency case(s) failed" >&2
  exit 1
fi
echo "batch concurrency: all cases passed"
