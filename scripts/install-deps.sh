#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running, testing and
# benchmarking Numelio needs and that is not there yet. Run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev fonts-dejavu-core ca-certificates
  libgtest-dev libgmp-dev libmpfr-dev
  libxml2-dev libcurl4-openssl-dev
  clang libclang-rt-14-dev
  # A faster linker for the many test programs (the build falls back to the
  # default one without it).
  lld
  python3 bc
  desktop-file-utils appstream man-db groff-base file
  dpkg-dev lintian
  # The Windows build of the toolkit-free parts and its tests under Wine.
  g++-mingw-w64-x86-64-posix googletest wine64
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ $status != *"install ok installed"* ]]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
