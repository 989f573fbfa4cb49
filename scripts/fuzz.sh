#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, and runs each one for SECONDS
# (default 30) from its seed corpus fuzz/corpus/<target>/. Inputs found along
# the way are kept in build/fuzz/corpus/<target>/ for the next run, never in
# the tree. Fails when any target finds a crash, a sanitizer report, a leak, a
# broken invariant or an input that runs too long; the input is then in
# build/fuzz/artifacts/ and can be replayed with
#   build/fuzz/fuzzers/fuzz_<target> build/fuzz/artifacts/<target>-crash-…
#
#   bash scripts/fuzz.sh [SECONDS]
#
# NUMELIO_FUZZ_BUILD=DIR uses a build folder already configured with clang and
# NUMELIO_FUZZ=ON instead of build/fuzz (scripts/test.sh passes its sanitizer
# tree, whose libraries serve both its tests and the fuzz targets).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" build sanitize
seconds=${1:-30}

if [ -n "${NUMELIO_FUZZ_BUILD:-}" ]; then
  build=$NUMELIO_FUZZ_BUILD
  if ! grep -qx 'NUMELIO_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "fuzz.sh: $build is no build folder configured with NUMELIO_FUZZ=ON" >&2
    exit 2
  fi
else
  build="$here/build/fuzz"
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DNUMELIO_FUZZ=ON -DNUMELIO_TESTS=OFF -DNUMELIO_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target numelio_fuzzers

mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets run two at a time (each still for its full SECONDS): every
# target is one process on one core, so on a machine with two or more cores this
# halves the wall time. FUZZ_JOBS overrides the count.
jobs=${FUZZ_JOBS:-2}
run_target() {
  local target=$1
  local work="$build/corpus/$target"
  local log="$build/logs/$target.log"
  mkdir -p "$work"
  if "$build/fuzzers/fuzz_$target" "$work" "$here/fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz_$target: ${runs:-?} executions in ${seconds} s, no finding"
  else
    echo "fuzz_$target: FINDING (log: $log)"
    tail -n 60 "$log"
    return 1
  fi
}
declare -A running=()
failed=()
# Waits for one running target and records it when it failed.
reap_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  [ "$status" -eq 0 ] || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
while read -r target; do
  [ -n "$target" ] || continue
  while [ ${#running[@]} -ge "$jobs" ]; do reap_one; done
  run_target "$target" &
  running[$!]=$target
done <"$build/fuzz_targets.txt"
while [ ${#running[@]} -gt 0 ]; do reap_one; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}"
  exit 1
fi
