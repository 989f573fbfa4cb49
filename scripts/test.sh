#!/usr/bin/env bash
# Builds and runs every test: once normally, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then runs every fuzz target for 30 seconds
# (scripts/fuzz.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_suite() {
  local name=$1; shift
  local build="$here/build/$name"
  echo "=== $name build ==="
  cmake -S "$here" -B "$build" -G Ninja "$@"
  cmake --build "$build" -j "$jobs"
  echo "=== $name tests ==="
  (cd "$build" && ctest --output-on-failure -j "$jobs")
}

run_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMELIO_SANITIZE=ON -DNUMELIO_BENCH=OFF

echo "=== fuzz ==="
bash "$here/scripts/fuzz.sh" 30
