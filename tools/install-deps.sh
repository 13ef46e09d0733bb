#!/usr/bin/env bash
# Installs, with apt-get, whatever the builds and tests need and this machine lacks.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev googletest g++-mingw-w64-x86-64-posix wine wine64)
# The fuzz targets: clang++ with libFuzzer and the sanitizer runtimes.
packages+=(clang libclang-rt-14-dev)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
