#pragma once

// One very long line, rewritten at several lengths so that the time per byte shows whether the
// work grows linearly with the length. Two kinds of line: a config-like one that every rule
// touches, with no lead bytes; and one made mostly of the lead byte 0x81 and "#", with 0x81 in
// the lead-byte set, where most "#" stand on the second byte of a character and must be passed
// over without searching back. Each is timed as RewriteLine alone and as a whole run on a file
// holding just that line, and both results are checked against the line's known rewriting.

#include "stopwatch.h"

#include <cstddef>
#include <string>
#include <vector>

struct TLongLineResult {
    std::string Kind;
    std::size_t Bytes = 0;
    TTiming Rewrite;  // best of the repetitions
    TTiming Run;      // best of the repetitions
    bool RewriteCorrect = false;
    bool RunCorrect = false;
};

// For each kind and each length (in bytes, rounded down to whole repeating units), with files
// made in folder.
std::vector<TLongLineResult> MeasureLongLines(const std::vector<std::size_t>& lengths, int repetitions,
                                              const std::string& folder);
