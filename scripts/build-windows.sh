#!/usr/bin/env bash
# Builds the Windows program's parts in build-windows with MinGW-w64 (cmake/mingw-w64.cmake),
# statically linked so that they need only the system's DLLs: for now the layers below the window
# and their unit tests, build-windows/tests/unit/zamena_unit_tests.exe. Installs what is missing
# first. scripts/test.sh runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-windows-deps.sh
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DZAMENA_WITH_QT=OFF >/dev/null
cmake --build build-windows -j2
