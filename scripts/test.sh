#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit, window and
# end-to-end tests of the normal build, then the unit and window tests again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a short while (each
# one test), then the Windows build (the program, its installer and zip) and its unit, window
# and end-to-end tests under Wine, then the unit tests as a processor without block kernels
# builds them, then the arm64 build's unit, window and end-to-end tests, package and fuzz
# targets under qemu; the last test is that every source file is in the house style. Ends with
# the line "N passed, N failed, N skipped": a skipped test (one that says what it lacks, by exit
# code 77 or GTEST_SKIP) is never counted as passed. A stage is a build and its tests counted
# with run_tests, or one test counted with run_counted.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh || exit 1

jobs=$(nproc)
passed=0
failed=0
skipped=0

# Runs the tests of a preset (CMakePresets.json), whose build folder is FOLDER, and adds their
# counts to the totals.
run_tests() {  # PRESET FOLDER
    local preset=$1 folder=$2
    local log="$folder/ctest.log"
    ctest --preset "$preset" -j"$jobs" 2>&1 | tee "$log"
    local counts
    if ! counts=$(scripts/ctest-counts.sh "$log"); then
        echo "ctest in $folder gave no summary"
        failed=$((failed + 1))
        return
    fi
    local pass fail skip
    read -r pass fail skip <<<"$counts"
    echo "$preset: $pass passed, $fail failed, $skip skipped"
    passed=$((passed + pass))
    failed=$((failed + fail))
    skipped=$((skipped + skip))
}

# Runs one test that is not CTest's and counts it by COMMAND's exit code: 0 passed, 77 skipped
# (the command says why), anything else failed.
run_counted() {  # NAME COMMAND...
    local name=$1
    shift
    "$@"
    case $? in
        0)
            echo "$name: passed"
            passed=$((passed + 1))
            ;;
        77)
            echo "$name: skipped"
            skipped=$((skipped + 1))
            ;;
        *)
            echo "$name: FAILED"
            failed=$((failed + 1))
            ;;
    esac
}

build() {  # PRESET
    cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$jobs"
}

# Builds a preset and runs its tests, whose build folder is FOLDER; a build that fails is one
# failure, told as "the BUILD failed".
build_and_test() {  # PRESET FOLDER BUILD
    if build "$1"; then
        run_tests "$1" "$2"
    else
        echo "the $3 failed"
        failed=$((failed + 1))
    fi
}

build_and_test default build build

# The window tests run here too, on the offscreen platform; the end-to-end tests drive the
# normal build only.
build_and_test sanitize build-sanitize "sanitizer build"

# A short run of each fuzz target from its seed inputs catches a regression of the line reader
# or the rewriting; a long run is scripts/fuzz.sh TARGET SECONDS. With --arm64, the targets of
# the arm64 build, under qemu.
fuzz_briefly() {  # FOLDER TARGET [--arm64]
    local folder=$1 target=$2
    shift 2
    scripts/fuzz.sh "$@" "$target" 20 >"$folder/$target.log" 2>&1 && return 0
    tail -n 40 "$folder/$target.log"
    echo "(the whole log is $folder/$target.log)"
    return 1
}
if scripts/fuzz.sh --build-only; then
    for target in $(scripts/fuzz.sh --list); do
        run_counted "fuzz $target" fuzz_briefly build-fuzz "$target"
    done
else
    echo "the fuzz build failed"
    failed=$((failed + 1))
fi

# The Windows build's unit and window tests under Wine, with a prefix of the build's own and one
# wineserver kept up for all of them. The window tests need a display with a window manager: a
# virtual one of their own (Xvfb picks a free display number), started before the server, whose
# desktop process stays on the display it was started on. The warm-up sends every output away:
# Wine's background processes keep the first caller's output open, which would hold a pipe. The
# server, the window manager and the display are ended afterwards.
if scripts/build-windows.sh; then
    export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    rm -f build-windows/display
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>build-windows/display \
        </dev/null >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do [ -s build-windows/display ] && break; sleep 0.1; done
    export DISPLAY=":$(cat build-windows/display)"
    openbox </dev/null >/dev/null 2>&1 &
    window_manager=$!
    [ -d "$WINEPREFIX" ] || wineboot --init </dev/null >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    run_tests windows build-windows </dev/null
    wineserver -k </dev/null >/dev/null 2>&1
    kill "$window_manager" "$xvfb" 2>/dev/null
    wait "$window_manager" "$xvfb" 2>/dev/null
    unset DISPLAY
else
    echo "the Windows build failed"
    failed=$((failed + 1))
fi

# The layers below the window and their unit tests as a processor without block kernels of its
# own builds them (Debian's other architectures): the line-by-line kernel alone, the byte
# searches in plain loops.
build_and_test portable build-portable "build for other processors"

# The arm64 build, cross-compiled (cmake/aarch64-linux-gnu.cmake): its unit and window tests,
# three end-to-end tests and its package's test under qemu, then each fuzz target of the arm64
# build for a short while, under qemu too. Its own packages come from multiarch, beside the
# machine's.
build_and_test arm64 build-arm64 "arm64 build"
if scripts/fuzz.sh --arm64 --build-only; then
    for target in $(scripts/fuzz.sh --list); do
        run_counted "fuzz arm64 $target" fuzz_briefly build-fuzz-arm64 "$target" --arm64
    done
else
    echo "the arm64 fuzz build failed"
    failed=$((failed + 1))
fi

# The house style (.clang-format): one test, failed by every file it would still change.
check_format() {
    local unformatted
    unformatted=$(git ls-files '*.cpp' '*.h' | while read -r file; do
        clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"; done)
    [ -z "$unformatted" ] && return 0
    printf 'not in the house style (clang-format -i FILE):\n%s\n' "$unformatted"
    return 1
}
run_counted format check_format

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
