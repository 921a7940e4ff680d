#!/bin/sh
# Builds the program and the benchmark's programs in Release and runs the benchmark (bench/
# measure.sh). Arguments go to the benchmark (--help lists them); without any it times a 256 MiB
# corpus and the other shapes in five rounds and measures memory on 1 GiB, in ten to twenty
# minutes; --quick takes about five.
# Needs what the tests need (Xvfb, xdotool, ImageMagick) plus perl, sed, cmp and /usr/bin/time,
# and the Chinese (GBK) and Japanese (Shift-JIS) locales that its shapes run under, which
# scripts/install-deps.sh makes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZAMENA_WITH_QT=ON -DZAMENA_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target zamena zamena_bench_corpus zamena_bench_floor zamena_bench_convert \
    zamena_bench_long_lines zamena_bench_dirty_once zamena_bench_dirty_again >/dev/null
exec bash "$root/bench/measure.sh" "$build" "$@"
