#pragma once

// The ways of turning the corpus into an output file that the benchmark times against each
// other: the conversion itself (the real run on the real files, in this process), GNU sed and
// perl running the same rules, and two copy loops that move the input's bytes unchanged, one in
// 128-byte and one in 64 KiB read and write calls. Each run writes its output afresh; comparing
// outputs and keeping the best time are the caller's business.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TContender {
    std::string Name;
    std::string OutputPath;
    bool Rewrites = false;  // its output is the conversion's; otherwise it is the input itself
    std::function<void()> Run;  // throws when the run fails
};

// Where each contender stands in the list that MakeContenders returns.
enum TContenderIndex : std::size_t { kConversion, kSed, kPerl, kCopy128, kCopy64K };

// In the order of TContenderIndex. outputFolder receives every output but the conversion's, which
// lies beside the input with "+" appended to its name.
std::vector<TContender> MakeContenders(const std::string& inputPath, const std::string& outputFolder);

// Runs the conversion of inputPath as the program does; the output is inputPath + "+".
void RunConversion(const std::string& inputPath);
