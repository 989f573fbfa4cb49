#!/usr/bin/env bash
# Builds the engine benchmark in release mode and runs it: Numelio's engine beside
# GMP, Python's decimal (libmpdec) and GNU bc. Extra arguments go to numelio_bench
# (for example --only=W1,W3 or --no-bc).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" build bench

build="$here/build/bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNUMELIO_BENCH=ON -DNUMELIO_TESTS=OFF
cmake --build "$build" --target numelio_bench -j "${NUMELIO_BUILD_JOBS:-2}"
exec "$build/bench/numelio_bench" --script="$here/bench/peer_decimal.py" "$@"
