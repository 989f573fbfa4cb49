#!/usr/bin/env bash
# Builds Numelio in release mode, makes the Debian package with CPack
# (build/release/numelio_<version>_<arch>.deb, its library dependencies
# computed by dpkg-shlibdeps) and checks it with lintian, which must report no
# error. Install the package with
#   apt install ./build/release/numelio_<version>_<arch>.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"

build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMELIO_TESTS=OFF -DNUMELIO_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build"
(cd "$build" && cpack -G DEB)
package=$(ls -t "$build"/numelio_*.deb | head -n 1)
echo "=== $package ==="
dpkg-deb --info "$package"
echo "=== lintian ==="
lintian --fail-on error --display-info "$package"
echo "lintian: no errors for $package"
