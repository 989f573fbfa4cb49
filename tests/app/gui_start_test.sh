#!/bin/bash
# The window program started where no window can be opened: with a window
# system that does not exist (QT_QPA_PLATFORM=bogus), with no display at all,
# and with a display that does not answer. Each time it must end with status 1
# and exactly one line on standard error, never Qt's abort. The program
# "numelio" that hands over to it says the same. With a window system that
# works, it starts and keeps running.
set -u
gui="$1"
launcher="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

# run_case NAME EXPECTED_WORDS PROGRAM ENV...
run_case() {
    local name="$1" words="$2" program="$3"
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 60 "$program" >"$work/out" 2>"$work/err"
    local status=$?
    local lines
    lines=$(wc -l <"$work/err")
    local text
    text=$(cat "$work/err")
    if [[ $status -ne 1 || $lines -ne 1 || "$text" != "numelio-gui: cannot open the window: "*"$words"* ]]; then
        echo "FAIL $name: status $status, $lines lines on stderr:"
        cat "$work/err"
        failures=$((failures + 1))
    else
        echo "ok   $name: $text"
    fi
}

run_case "bogus window system" '"bogus" named by QT_QPA_PLATFORM' "$gui" QT_QPA_PLATFORM=bogus
run_case "no display" "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" "$gui"
run_case "a display that does not answer" "the display cannot be reached" "$gui" DISPLAY=:97
run_case "through numelio, bogus window system" '"bogus" named by QT_QPA_PLATFORM' "$launcher" QT_QPA_PLATFORM=bogus

# A window system that works: still running when the time is up.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 3 "$gui" >/dev/null 2>"$work/err"
status=$?
if [[ $status -ne 124 ]] || grep -q "cannot open the window" "$work/err"; then
    echo "FAIL offscreen: status $status"
    cat "$work/err"
    failures=$((failures + 1))
else
    echo "ok   offscreen: running"
fi
exit $((failures > 0))
