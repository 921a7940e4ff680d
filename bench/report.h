#pragma once

// The benchmark's printed summary: the contenders' times with their ratios to the conversion and
// the targets they are held to, the peak memory, the single long lines with their time per byte,
// and the list of output checks. A missed target is printed, not treated as a failure; only the
// caller decides the exit code, from the checks.

#include "contenders.h"
#include "long_line.h"
#include "stopwatch.h"

#include <cstdint>
#include <string>
#include <vector>

struct TCheck {
    std::string Name;
    bool Passed = false;
};

void PrintThroughput(const std::vector<TContender>& contenders, const std::vector<TTiming>& best,
                     std::uint64_t inputBytes, int rounds);
void PrintPeakMemory(long emptyInputKiB, long largeInputKiB, std::uint64_t largeInputBytes);
void PrintLongLines(const std::vector<TLongLineResult>& results);
void PrintChecks(const std::vector<TCheck>& checks);
