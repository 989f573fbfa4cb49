#!/usr/bin/env bash
# Builds Numelio and starts it in a working folder that holds the data files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" build

build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMELIO_TESTS=OFF -DNUMELIO_BENCH=OFF
cmake --build "$build" --target numelio numelio-gui numelio-page-trial

# The program keeps its files in its working folder: lay one out beside the
# build as a portable copy (the program beside its data; help/Topics.INI beside
# the program makes the program's own folder its working folder).
work="$here/build/numelio"
mkdir -p "$work"
# (data/ad-server is the sample advertisement server's, not the program's.)
[ -d "$here/data" ] && find "$here/data" -mindepth 1 -maxdepth 1 ! -name ad-server -exec cp -a {} "$work/" \;
# "numelio" runs the batch mode and starts "numelio-gui", the window program
# beside it, when no calculation is waiting.
cp "$build/app/numelio" "$build/app/numelio-gui" "$build/app/numelio-page-trial" "$work/"
cd "$work"
exec ./numelio "$@"
