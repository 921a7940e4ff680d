#pragma once

// The peak resident memory of a conversion: a separate small process (zamena_bench_convert,
// built beside the benchmark) converts the file and nothing else, and its ru_maxrss is taken
// when it is reaped. A forked copy of the benchmark would carry the benchmark's own memory.

#include <string>

// Converts inputPath into inputPath + "+" in that process; throws when it fails.
long ConversionPeakKiB(const std::string& inputPath);
