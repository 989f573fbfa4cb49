#!/usr/bin/env bash
# Builds and runs every test: once normally, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (a clang tree that also builds the fuzz targets);
# then runs every fuzz target for 30 seconds (scripts/fuzz.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Twice as many tests as cores at a time: many tests spend much of their time
# waiting (for a timer, a child process, a file), not computing.
test_jobs=$((jobs * 2))

run_suite() {
  local name=$1; shift
  local build="$here/build/$name"
  echo "=== $name build ==="
  cmake -S "$here" -B "$build" -G Ninja "$@"
  cmake --build "$build" -j "$jobs"
  echo "=== $name tests ==="
  (cd "$build" && ctest --output-on-failure -j "$test_jobs")
}

# The benchmarks are built by their own scripts (bench/), not here. Nobody
# debugs these trees: the normal one is built without debug information (it
# costs compile and link time), the sanitizer one with line tables only, enough
# for the file and line in every sanitizer report. The test programs (not the
# libraries they test) are compiled without optimisation in both trees: they
# are compiled once and run once, and their time goes to the optimised
# libraries they call.
# All three trees are unity builds (CMAKE_UNITY_BUILD): each target's sources
# are compiled up to 16 at a time as one file, so the headers they share are
# parsed once per group instead of once per source (16 took less compile time
# than CMake's default of 8 on two cores).
run_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMELIO_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DNUMELIO_TEST_COMPILE_OPTIONS=-O0

# The toolkit-free parts built for Windows with MinGW-w64 and their tests run
# under Wine, the batch program's files compared byte for byte with the Linux
# build's. One Wine server stays up for all the test programs (each start of
# Wine without one costs seconds); the prefix is made once per build folder.
echo "=== windows build (MinGW-w64) ==="
windows_build="$here/build/windows"
cmake -S "$here" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DNUMELIO_GUI=OFF -DNUMELIO_BENCH=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DNUMELIO_REFERENCE_PROGRAM="$here/build/test/app/numelio"
cmake --build "$windows_build" -j "$jobs"
echo "=== windows tests (Wine) ==="
export WINEDEBUG=-all WINEPREFIX="$windows_build/wineprefix"
wine_folder=/usr/lib/wine
mkdir -p "$WINEPREFIX"
"$wine_folder/wineserver" -p
trap '"$wine_folder/wineserver" -k 2>/dev/null || true' EXIT
"$wine_folder/wine64" wineboot --init >/dev/null 2>&1 || true
(cd "$windows_build" && ctest --output-on-failure -j "$jobs")
"$wine_folder/wineserver" -k || true
trap - EXIT
unset WINEDEBUG WINEPREFIX
# One clang tree serves the sanitizer tests and the fuzz targets: its libraries
# are compiled once with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage hooks, and linked both into the test programs and into
# the fuzz targets. -O2 as before keeps the engine's tests under the sanitizers
# fast; line tables are enough for the file and line in every report.
CC=clang CXX=clang++ ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DNUMELIO_SANITIZE=ON -DNUMELIO_FUZZ=ON -DNUMELIO_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DNUMELIO_TEST_COMPILE_OPTIONS=-O0

echo "=== fuzz ==="
NUMELIO_FUZZ_BUILD="$here/build/sanitize" bash "$here/scripts/fuzz.sh" 30
