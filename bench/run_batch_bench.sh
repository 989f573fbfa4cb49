#!/usr/bin/env bash
# The whole-process benchmark of the batch mode: each case runs as another
# program runs Numelio, a fresh process each time with its files in a temporary
# folder, beside the same work done whole-process by its peers:
#   numelio   the real program in batch mode (CONFIG.INI turns the external
#             files on, without history files; no grouping, so every program
#             writes the same text)
#   floor     a minimal C++ program that only reads input.txt and writes
#             output.txt the way Numelio does (bench/whole_floor.cpp)
#   python    /usr/bin/python3 with the decimal module (bench/whole_peer_decimal.py)
#   gmp       a small C program with GMP (bench/whole_peer_gmp.c)
#   bc        GNU bc with the shell around it (bench/whole_peer_bc.sh)
# Each is timed from fork to exit by bench/whole_timer.cpp: the first run and
# the median of several; "engine" is the engine's own warm median for the same
# operation inside one process. Ratios: numelio against engine + floor, and
# against the fastest peer. numelio's output is checked against GMP's.
#
#   bench/run_batch_bench.sh [--numelio PATH] [--runs N] [--bc-timeout S] [--only ID,ID]
# --numelio times another build of the program (for example main's).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=7
bc_timeout=20
numelio=""
only=""
while [ $# -gt 0 ]; do
  case $1 in
    --numelio) numelio=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --bc-timeout) bc_timeout=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

bash "$here/scripts/install-deps.sh" build bench >/dev/null
build="$here/build/batchbench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMELIO_BENCH=ON -DNUMELIO_TESTS=OFF >/dev/null
cmake --build "$build" -j "${NUMELIO_BUILD_JOBS:-2}" --target numelio batch_bench_inputs whole_timer whole_floor >/dev/null
cc -O2 -o "$build/bench/whole_peer_gmp" "$here/bench/whole_peer_gmp.c" -lgmp
[ -n "$numelio" ] || numelio="$build/app/numelio"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/batch_bench_inputs" "$work"

timer="$build/bench/whole_timer"
# Each run's current folder (which whole_timer enters) is its working folder.
export NUMELIO_FOLDER=.
# run CASE PROGRAM TIMEOUT COMMAND...: prints "first median rss runs" or a failure.
run() {
  local id=$1 name=$2 timeout=$3
  shift 3
  local dir="$work/$id/$name"
  mkdir -p "$dir"
  cp "$work/$id/input.template" "$dir/"
  printf '%s\r\n' ',S.01' "$(cat "$work/$id/casas")" '60' '200' '0SSNN' 'SNN' '' >"$dir/CONFIG.INI"
  "$timer" "$dir" "$runs" "$timeout" "$@"
}

canonical() { tr -d '\r' <"$1" | sed -E 's/(,[0-9]*[1-9])0+$/\1/; s/,0+$/,0/'; }

ms() { case $1 in timeout|failed) echo "$1" ;; *) echo "$2" ;; esac; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a+0 > 0 && b+0 > 0) printf "%.2f", a / b; else printf "-" }'; }

printf 'numelio: %s\n' "$numelio"
printf '%-5s %9s %9s %8s %9s %8s | %9s %9s %9s | %6s %6s %7s %5s\n' \
  case first median floor engine "eng+flr" python gmp bc "/e+f" "/peer" "rss MB" check
for id in $(cat "$work/cases"); do
  [ -z "$only" ] || [[ "$only" == *",$id,"* ]] || continue
  read -r n_first n_median n_rss _ < <(run "$id" numelio 120 "$numelio")
  read -r f_first f_median _ < <(run "$id" floor 60 "$build/bench/whole_floor")
  read -r p_first p_median _ < <(run "$id" python 120 /usr/bin/python3 "$here/bench/whole_peer_decimal.py")
  read -r g_first g_median _ < <(run "$id" gmp 120 "$build/bench/whole_peer_gmp")
  read -r b_first b_median _ < <(run "$id" bc "$bc_timeout" /bin/sh "$here/bench/whole_peer_bc.sh")
  engine=$(cat "$work/$id/engine_ms")
  floor_engine=$(awk -v a="$engine" -v b="$f_median" 'BEGIN { printf "%.2f", a + b }')
  fastest=$(printf '%s\n' "$(ms "$p_first" "$p_median")" "$(ms "$g_first" "$g_median")" "$(ms "$b_first" "$b_median")" |
            grep -E '^[0-9.]+$' | sort -g | head -n 1)
  check=ok
  if [ "$n_first" = failed ] || [ "$n_first" = timeout ]; then
    check=$n_first
  elif [ "$(canonical "$work/$id/numelio/output.txt" | md5sum)" != "$(canonical "$work/$id/gmp/output.txt" | md5sum)" ]; then
    check=DIFF
  fi
  if [ "$id" = "2+3" ]; then
    vs_floor=$(ratio "$n_median" "$f_median")
  else
    vs_floor=$(ratio "$n_median" "$floor_engine")
  fi
  printf '%-5s %9s %9s %8s %9.2f %8s | %9s %9s %9s | %6s %6s %7s %5s\n' "$id" "$n_first" "$(ms "$n_first" "$n_median")" \
    "$f_median" "$engine" "$floor_engine" "$(ms "$p_first" "$p_median")" "$(ms "$g_first" "$g_median")" \
    "$(ms "$b_first" "$b_median")" "$vs_floor" "$(ratio "$n_median" "$fastest")" \
    "$(awk -v k="${n_rss:-0}" 'BEGIN { printf "%.1f", k / 1024 }')" "$check"
done
echo "Times in ms (first run, median of up to $runs). /e+f: numelio's median over engine + floor (for 2+3: over the floor alone);"
echo "/peer: over the fastest whole-process peer. rss: numelio's peak resident set. bc stops at ${bc_timeout} s."
