#!/usr/bin/env bash
# Installs the Debian 12 packages that the arm64 build and its tests need, when they are
# missing: Debian's cross compiler and qemu's user-mode emulation, and through multiarch (arm64
# added to dpkg's architectures) the arm64 libraries beside the machine's own: Qt, GoogleTest,
# FUSE, libX11, and clang's fuzzer and sanitizer runtime for the arm64 fuzz targets. Qt's code
# generators, clang, lintian and the rest are the machine's (scripts/install-deps.sh).
set -euo pipefail

packages=(g++-aarch64-linux-gnu qemu-user
    qt6-base-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libfuse3-dev:arm64 libx11-dev:arm64
    libclang-rt-14-dev:arm64)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
