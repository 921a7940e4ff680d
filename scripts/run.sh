#!/usr/bin/env bash
# Installs what building and running need when it is missing (no test tools), builds the program
# and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --run
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target zamena
exec build/zamena
