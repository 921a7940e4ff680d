#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz
# and runs one of them for a bounded time:
#   scripts/fuzz.sh TARGET [SECONDS]   fuzz TARGET (line_reader, rewrite_line, conversion) for
#                                      SECONDS (600)
#   scripts/fuzz.sh --list             name the targets
#   scripts/fuzz.sh --build-only       build them and run nothing
# With --arm64 first, the same for 64-bit ARM, built in build-fuzz-arm64 and run under qemu,
# where LeakSanitizer cannot stop the threads it must look at (the x86 runs look for leaks).
# A run starts from the seed inputs in tests/fuzz/corpus/TARGET and keeps what it learns in
# FOLDER/corpus/TARGET, never in the repository. A fault stops the run with a report on
# standard error and its input in FOLDER/crashes/; the exit code is then not 0.
set -uo pipefail
cd "$(dirname "$0")/.."

targets=(line_reader rewrite_line conversion)
preset=fuzz
folder=build-fuzz
runner=()
if [ "${1:-}" = --arm64 ]; then
    shift
    preset=fuzz-arm64
    folder=build-fuzz-arm64
    runner=(env ASAN_OPTIONS=detect_leaks=0 qemu-aarch64)
fi

case "${1:-}" in
    --list)
        printf '%s\n' "${targets[@]}"
        exit 0
        ;;
    "" | -h | --help)
        sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac

cmake --preset "$preset" >/dev/null || exit 1
cmake --build --preset "$preset" -j2 || exit 1
[ "$1" = --build-only ] && exit 0

target=$1
seconds=${2:-600}
if [[ ! " ${targets[*]} " =~ " $target " ]]; then
    echo "no fuzz target $target; the targets are: ${targets[*]}" >&2
    exit 2
fi

mkdir -p "$folder/corpus/$target" "$folder/crashes"
echo "fuzzing $target for $seconds s"
"${runner[@]}" "$folder/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$folder/crashes/$target-" \
    "$folder/corpus/$target" "tests/fuzz/corpus/$target"
status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzz target $target found a fault (exit $status); its input is in $folder/crashes/" >&2
    echo "run it again with: ${runner[*]} $folder/tests/fuzz/${target}_fuzz $folder/crashes/$target-..." >&2
fi
exit "$status"
