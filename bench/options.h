#pragma once

// The benchmark's command line: sizes, repetitions and where the scratch folder goes. Unknown
// or malformed arguments end the program with a usage message; nothing is read from elsewhere.

#include <cstdint>
#include <string>

struct TOptions {
    std::uint64_t CorpusMiB = 256;   // the corpus that the contenders are timed on
    std::uint64_t LargeMiB = 1024;   // the input of the peak-memory run
    std::uint64_t LineMiB = 64;      // the longest single line; a quarter and a half are run too
    int Repetitions = 3;             // best of these per contender
    std::string TempParent;          // where the scratch folder is made
};

TOptions ParseOptions(int argc, char** argv);
