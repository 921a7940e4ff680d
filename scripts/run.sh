#!/usr/bin/env bash
# Installs what building and running need when it is missing (no test tools), builds the program
# and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZAMENA_WITH_QT=ON -DZAMENA_SANITIZE=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zamena
exec build/zamena
