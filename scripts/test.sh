#!/usr/bin/env bash
# Builds and runs every test: once normally, once for Windows (MinGW-w64, under
# Wine), once under AddressSanitizer and UndefinedBehaviorSanitizer (a clang
# tree that also builds the fuzz targets); then runs every fuzz target for 30
# seconds (scripts/fuzz.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Twice as many tests as cores at a time: many tests spend much of their time
# waiting (for a timer, a child process, a file), not computing.
test_jobs=$((jobs * 2))
mkdir -p "$here/build"

# The three trees are configured at the same time, before any of them is
# built: a configure keeps one core busy for about ten seconds.
#   configure NAME CMAKE-ARGUMENTS...
configure() {
  local name=$1; shift
  cmake -S "$here" -B "$here/build/$name" -G Ninja "$@" >"$here/build/$name-configure.log" 2>&1
}
# Waits for the configure of NAME (process PID) and shows what it printed.
configured() {
  local name=$1 pid=$2 status=0
  wait "$pid" || status=$?
  cat "$here/build/$name-configure.log"
  if [ "$status" -ne 0 ]; then
    echo "configure of build/$name failed" >&2
    exit "$status"
  fi
}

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

# The toolkit-free parts built for Windows, their files compared byte for byte
# with the Linux batch program's.
windows_build="$here/build/windows"
configure windows -DCMAKE_BUILD_TYPE=Release "${unity[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DNUMELIO_GUI=OFF -DNUMELIO_BENCH=OFF \
  -DNUMELIO_TEST_COMPILE_OPTIONS=-O0 -DNUMELIO_REFERENCE_PROGRAM="$here/build/test/app/numelio" &
windows_configure=$!

# One clang tree serves the sanitizer tests and the fuzz targets: its libraries
# are compiled once with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage hooks, and linked both into the test programs and into
# the fuzz targets. -O2 as before keeps the engine's tests under the sanitizers
# fast; line tables are enough for the file and line in every report. The
# sanitizers' runtime costs every process a tenth of a second to start and end,
# more than most GoogleTest cases take: there each program runs its cases in
# one process (a few for the long ones), not one per case.
CC=clang CXX=clang++ configure sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DNUMELIO_SANITIZE=ON -DNUMELIO_FUZZ=ON -DNUMELIO_BENCH=OFF "${unity[@]}" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DNUMELIO_TEST_COMPILE_OPTIONS=-O0 \
  -DNUMELIO_TEST_CASES_APART=OFF &
sanitize_configure=$!

# Wine's prefix for the Windows tests is made meanwhile (several seconds, most
# of them waiting). One Wine server stays up for all the test programs (each
# start of Wine without one costs seconds) until the Windows tests end, or
# until this script ends early; it never holds this script's output open.
wine_folder=/usr/lib/wine
wine_env=(WINEDEBUG=-all WINEPREFIX="$windows_build/wineprefix")
mkdir -p "$windows_build/wineprefix"
env "${wine_env[@]}" "$wine_folder/wineserver" -p >/dev/null 2>&1
trap 'env "${wine_env[@]}" "$wine_folder/wineserver" -k 2>/dev/null || true' EXIT
(env "${wine_env[@]}" "$wine_folder/wine64" wineboot --init >/dev/null 2>&1 || true) &
wine_prefix=$!

echo "=== test build ==="
configured test "$test_configure"
cmake --build "$here/build/test" -j "$jobs"
echo "=== test tests ==="
(cd "$here/build/test" && ctest --output-on-failure -j "$test_jobs")

echo "=== windows build (MinGW-w64) ==="
configured windows "$windows_configure"
cmake --build "$windows_build" -j "$jobs"
echo "=== windows tests (Wine) ==="
wait "$wine_prefix"
(cd "$windows_build" && env "${wine_env[@]}" ctest --output-on-failure -j "$jobs")
env "${wine_env[@]}" "$wine_folder/wineserver" -k || true
trap - EXIT

echo "=== sanitize build ==="
configured sanitize "$sanitize_configure"
cmake --build "$here/build/sanitize" -j "$jobs"
echo "=== sanitize tests ==="
(cd "$here/build/sanitize" &&
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j "$test_jobs")

echo "=== fuzz ==="
NUMELIO_FUZZ_BUILD="$here/build/sanitize" bash "$here/scripts/fuzz.sh" 30
