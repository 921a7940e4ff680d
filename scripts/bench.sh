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
(cd "$root" && cmake --preset bench && cmake --build --preset bench -j2) >/dev/null
exec bash "$root/bench/measure.sh" "$build" "$@"
