#!/bin/sh
# Builds the conversion's benchmark in Release and runs it. Arguments go to the benchmark
# (--help lists them); without any it times a 256 MiB corpus and measures memory on 1 GiB.
# Needs only what the build needs (g++, cmake) plus sed, perl and cmp, which Debian always has.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAMENA_WITH_QT=OFF >/dev/null
cmake --build "$build" --target zamena_bench zamena_bench_convert -j "$(nproc)" >/dev/null
exec "$build/bench/zamena_bench" "$@"
