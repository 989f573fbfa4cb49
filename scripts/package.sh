#!/usr/bin/env bash
# Builds Numelio in release mode, makes the Debian package with CPack
# (build/package/numelio_<version>_<arch>.deb, its library dependencies
# computed by dpkg-shlibdeps) and checks it with lintian, which must report no
# error. Install the package with
#   apt install ./build/package/numelio_<version>_<arch>.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" build package

# A release tree of its own, built with Debian's hardening flags.
build="$here/build/package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMELIO_TESTS=OFF -DNUMELIO_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build"
(cd "$build" && cpack -G DEB)
package=$(ls -t "$build"/numelio_*.deb | head -n 1)
echo "=== $package ==="
dpkg-deb --info "$package"
echo "=== lintian ==="
lintian --fail-on error --display-info "$package"
echo "lintian: no errors for $package"
