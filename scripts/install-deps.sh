#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that Numelio needs and that are
# not there yet. Run as root.
#
#   bash scripts/install-deps.sh [GROUP...]
#
# Each script asks only for the groups it uses; with no group, every group is
# installed (all that building, running, testing, benchmarking and packaging
# need).
#   build     compiling and running the product
#   test      the test programs and the tools that check the installed tree
#   sanitize  clang with its sanitizer and libFuzzer runtime
#   windows   the Windows build of the toolkit-free parts and Wine to test it
#   package   the Debian package and its lintian check
#   bench     the benchmarks' peers
set -euo pipefail

declare -A groups=(
  [build]="build-essential cmake ninja-build pkg-config
           qt6-base-dev qt6-base-private-dev qt6-translations-l10n libgl-dev fonts-dejavu-core ca-certificates
           libgmp-dev libmpfr-dev libxml2-dev libcurl4-openssl-dev
           lld"
  [test]="libgtest-dev python3 desktop-file-utils appstream man-db groff-base file binutils"
  [sanitize]="clang libclang-rt-14-dev"
  [windows]="g++-mingw-w64-x86-64-posix googletest wine64"
  [package]="dpkg-dev lintian"
  [bench]="python3 bc"
)
# (lld is a faster linker for the many test programs; the build falls back to
# the default one without it.)

wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then
  wanted=(build test sanitize windows package bench)
fi
packages=()
for group in "${wanted[@]}"; do
  if [ -z "${groups[$group]+set}" ]; then
    echo "install-deps.sh: unknown group $group (groups: ${!groups[*]})" >&2
    exit 2
  fi
  read -r -d '' -a more <<<"${groups[$group]}" || true
  packages+=("${more[@]}")
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ $status != *"install ok installed"* && " ${missing[*]} " != *" $p "* ]]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
