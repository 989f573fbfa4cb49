#!/usr/bin/env bash
# Builds and runs every test: once normally, once for Windows (MinGW-w64, under
# Wine), once under AddressSanitizer and UndefinedBehaviorSanitizer (a clang
# tree that also builds the fuzz targets); then runs every fuzz target for 30
# seconds (scripts/fuzz.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What the normal tree needs, now; the packages of the Windows and sanitizer
# trees are installed while it builds (below).
bash "$here/scripts/install-deps.sh" build test

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Twice as many tests as cores at a time: many tests spend much of their time
# waiting (for a timer, a child process, a file), not computing.
test_jobs=$((jobs * 2))
mkdir -p "$here/build"

# Steps that run in the background leave their output in build/NAME.log and
# their exit status in build/NAME.status:
#   record NAME COMMAND...
record() {
  local name=$1 status=0; shift
  "$@" >"$here/build/$name.log" 2>&1 || status=$?
  echo "$status" >"$here/build/$name.status"
}
# Shows what the finished step NAME printed and stops when it failed.
finished() {
  local name=$1 status
  cat "$here/build/$name.log" 2>/dev/null || true
  status=$(cat "$here/build/$name.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    echo "$name failed (build/$name.log)" >&2
    exit "$status"
  fi
}
# The trees are configured in the background, before any of them is built: a
# configure keeps one core busy for about ten seconds.
#   configure NAME CMAKE-ARGUMENTS...  (the step NAME-configure)
configure() {
  local name=$1; shift
  record "$name-configure" cmake -S "$here" -B "$here/build/$name" -G Ninja "$@"
}
rm -f "$here"/build/*.status

# The heap setting that both programs give themselves (app/heap_tunables.hpp):
# malloc's memory on huge pages, whose first touch costs far less than that of
# 4 KiB pages. The normal tests' big buffers sit there (they took 50 s instead
# of 60 s), and so do clang's and lld's heaps, which then fault and miss the TLB
# less (the clang tree took 7-25 % less time to build in alternating runs).
# GCC's collector maps its own pages and gains nothing: the other trees build
# without it.
huge_page_heap=(GLIBC_TUNABLES=glibc.malloc.hugetlb=1)

# The benchmarks are built by their own scripts (bench/), not here. Nobody
# debugs these trees: the normal one is built without debug information (it
# costs compile and link time), the sanitizer one with line tables only, enough
# for the file and line in every sanitizer report. The test programs and
# GoogleTest (not the libraries they test) are compiled without optimisation:
# they are compiled once and run once, and their time goes to the optimised
# libraries they call. All three trees are unity builds (CMAKE_UNITY_BUILD):
# each target's sources are compiled up to 16 at a time as one file, so the
# headers they share are parsed once per group instead of once per source (16
# took less compile time than CMake's default of 8 on two cores).
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
configure test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMELIO_BENCH=OFF "${unity[@]}" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DNUMELIO_TEST_COMPILE_OPTIONS=-O0 &
test_configure=$!

# Meanwhile, in the background: the packages of the other two trees (the
# cross compiler, Wine, clang's runtimes), then both trees' configures at once
# and Wine's prefix for the Windows tests (several seconds, most of them
# waiting). One Wine server stays up for all the Windows test programs (each
# start of Wine without one costs seconds) until the Windows tests end, or
# until this script ends early; it never holds this script's output open.
windows_build="$here/build/windows"
wine_folder=/usr/lib/wine
wine_env=(WINEDEBUG=-all WINEPREFIX="$windows_build/wineprefix")
other_trees() {
  record install-deps bash "$here/scripts/install-deps.sh" windows sanitize
  [ "$(cat "$here/build/install-deps.status")" -eq 0 ] || return 0

  # The toolkit-free parts built for Windows, their files compared byte for
  # byte with the Linux batch program's.
  configure windows -DCMAKE_BUILD_TYPE=Release "${unity[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DNUMELIO_GUI=OFF -DNUMELIO_BENCH=OFF \
    -DNUMELIO_TEST_COMPILE_OPTIONS=-O0 -DNUMELIO_REFERENCE_PROGRAM="$here/build/test/app/numelio" &

  # One clang tree serves the sanitizer tests and the fuzz targets: its
  # libraries are compiled once with AddressSanitizer, UndefinedBehaviorSanitizer
  # and libFuzzer's coverage hooks, and linked both into the test programs and
  # into the fuzz targets. -O2 as before keeps the engine's tests under the
  # sanitizers fast; line tables are enough for the file and line in every
  # report. The sanitizers' runtime costs every process a tenth of a second to
  # start and end, more than most GoogleTest cases take: there each program
  # runs its cases in one process (a few for the long ones), not one per case.
  CC=clang CXX=clang++ configure sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DNUMELIO_SANITIZE=ON -DNUMELIO_FUZZ=ON -DNUMELIO_BENCH=OFF "${unity[@]}" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DNUMELIO_TEST_COMPILE_OPTIONS=-O0 \
    -DNUMELIO_TEST_CASES_APART=OFF &

  mkdir -p "$windows_build/wineprefix"
  env "${wine_env[@]}" "$wine_folder/wineserver" -p >/dev/null 2>&1 || true
  env "${wine_env[@]}" "$wine_folder/wine64" wineboot --init >/dev/null 2>&1 || true
  wait
}
other_trees &
other_trees_job=$!
# On any exit: the installation is never cut off half way, and no Wine server
# is left behind.
trap 'wait "$other_trees_job" 2>/dev/null; env "${wine_env[@]}" "$wine_folder/wineserver" -k 2>/dev/null || true' EXIT

echo "=== test build ==="
wait "$test_configure"
finished test-configure
cmake --build "$here/build/test" -j "$jobs"
echo "=== test tests ==="
(cd "$here/build/test" && env "${huge_page_heap[@]}" ctest --output-on-failure -j "$test_jobs")

echo "=== windows build (MinGW-w64) ==="
wait "$other_trees_job" || true
finished install-deps
finished windows-configure
cmake --build "$windows_build" -j "$jobs"
echo "=== windows tests (Wine) ==="
(cd "$windows_build" && env "${wine_env[@]}" ctest --output-on-failure -j "$jobs")
env "${wine_env[@]}" "$wine_folder/wineserver" -k || true

echo "=== sanitize build ==="
finished sanitize-configure
env "${huge_page_heap[@]}" cmake --build "$here/build/sanitize" -j "$jobs"
echo "=== sanitize tests ==="
(cd "$here/build/sanitize" &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$test_jobs")

echo "=== fuzz ==="
NUMELIO_FUZZ_BUILD="$here/build/sanitize" bash "$here/scripts/fuzz.sh" 30
