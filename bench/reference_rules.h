#pragma once

// The conversion written as a GNU sed script and as a perl program: the yardsticks the benchmark
// times the conversion against, and checks it against byte for byte. Both read lines ending at
// LF or CR LF, drop every other CR, cut a line at its first NUL, apply the five rules in order
// and end a non-empty result with CR LF CR LF and an empty one with CR LF.
//
// Only perl also knows the two ends of the input that the corpus never shows: a byte 26 ends it,
// and an empty input still gives one empty line. The sed script stays plain line editing and
// needs an input that ends with a line end (GNU sed keeps a missing last newline missing).

#include <string>
#include <vector>

// The command lines, reading the input from standard input and writing standard output.
std::vector<std::string> SedCommand();
std::vector<std::string> PerlCommand();
