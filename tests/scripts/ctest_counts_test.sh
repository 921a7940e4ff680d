#!/usr/bin/env bash
# scripts/ctest-counts.sh against the real ctest: a small project with a test of each outcome
# (passing, failing, skipped by exit code 77, skipped as GTEST_SKIP reports it, disabled, and
# unable to start), run in several selections, each of which must be counted as
# "passed failed skipped". Regression: a run of one passing and one skipped test said
# "2 passed".
set -uo pipefail
counts=$1 ctest=$2 cmake=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(outcomes NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME exits_77 COMMAND sh -c "exit 77")
set_tests_properties(exits_77 PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME gtest_skip COMMAND sh -c "echo '[  SKIPPED ] Suite.Case'")
set_tests_properties(gtest_skip PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
add_test(NAME no_program COMMAND /nonexistent/program)
CMAKE
"$cmake" -S "$work" -B "$work/build" >/dev/null || exit 1

status=0
while IFS=' '  read -r selection expected; do
    actual=$("$ctest" --test-dir "$work/build" -R "$selection" 2>&1 | "$counts")
    if [[ $actual != "$expected" ]]; then
        echo "tests '$selection': counted '$actual', expected '$expected'"
        status=1
    fi
done <<'CASES'
^(passes|exits_77)$ 1 0 1
^(passes|gtest_skip)$ 1 0 1
^(passes|fails)$ 1 1 0
^(passes|disabled)$ 1 0 1
^(passes|no_program)$ 1 1 0
. 1 2 3
CASES

# No summary at all (ctest stopped before it) is no count.
if echo "No tests were found" | "$counts" >/dev/null; then
    echo "a log without a summary was counted"
    status=1
fi
exit "$status"
