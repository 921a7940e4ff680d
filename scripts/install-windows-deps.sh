#!/usr/bin/env bash
# Installs the Debian 12 packages that the Windows build and its tests need, when they are
# missing: the MinGW-w64 cross compiler (posix thread model, which GoogleTest needs), GoogleTest's
# sources to build with it, the header-only JSON library of the layout reader, NSIS for the
# installer, and Wine to run the programs (without its recommends, about 1 GiB).
set -euo pipefail

packages=(cmake make g++-mingw-w64-x86-64-posix googletest nlohmann-json3-dev nsis wine wine64)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
