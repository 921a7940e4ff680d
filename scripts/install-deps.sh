#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when they are missing.
# Safe to run again: it asks apt only for what is not installed yet.
set -euo pipefail

packages=(
    cmake g++ make
    libgtest-dev libgmock-dev
    qt6-base-dev
    libx11-dev
    pkg-config libfuse3-dev fuse3
    xvfb x11-xkb-utils xdotool x11-utils imagemagick
    fonts-dejavu-core
    clang-14 libclang-rt-14-dev
    time  # /usr/bin/time, for the benchmark
)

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
