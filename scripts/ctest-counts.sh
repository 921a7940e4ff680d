#!/usr/bin/env bash
# Reads what ctest printed (a file, or standard input) and prints three numbers: the tests that
# passed, failed and were skipped. ctest's own summary ("N tests failed out of T") counts a
# skipped test among the passed ones: a test that exits with its SKIP_RETURN_CODE, whose output
# matches its SKIP_REGULAR_EXPRESSION (GTEST_SKIP under gtest_discover_tests) or that is
# disabled is listed under "The following tests did not run:" and taken out of the passed here.
# A test that could not start (no program, a failed fixture) is one of ctest's failures.
# Prints nothing and exits 1 when there is no summary (ctest did not get as far).
set -uo pipefail

awk '
    /[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
        for (i = 1; i <= NF; i++)
            if ($i == "failed" && $(i + 1) == "out") {
                failed = $(i - 2)
                total = $(i + 3)
            }
        summary = 1
        skipped = 0
        disabled = 0
    }
    /^The following tests did not run:/ { inBlock = 1; next }
    inBlock && /^[[:space:]]+[0-9]+ - .* \(Skipped\)$/ { skipped++; next }
    inBlock && /^[[:space:]]+[0-9]+ - .* \(Disabled\)$/ { disabled++; next }
    inBlock { inBlock = 0 }
    END {
        if (!summary)
            exit 1
        # Disabled tests are not in the total; skipped ones are.
        print total - failed - skipped, failed, skipped + disabled
    }
' "${1:-/dev/stdin}"
