#!/usr/bin/env bash
# Builds the Windows program in build-windows with MinGW-w64 (cmake/mingw-w64.cmake), statically
# linked so that it needs only the system's DLLs: build-windows/zamena.exe, and its unit and
# window tests in build-windows/tests/. Then packs it for Windows users with CPack
# (cmake/windows-package.cmake): the installer build-windows/zamena-VERSION-win64.exe and the
# archive build-windows/zamena-VERSION-win64.zip. Installs what is missing first.
# scripts/test.sh runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-windows-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
if ! (cd build-windows && cpack >cpack.log 2>&1); then
    tail -n 30 build-windows/cpack.log >&2
    echo "cpack could not make the installer and the zip (build-windows/cpack.log)" >&2
    exit 1
fi
