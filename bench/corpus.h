#pragma once

// The benchmark's input: a deterministic corpus of configuration-like text. The same size always
// gives the same bytes, and a larger corpus begins with a smaller one. It mixes what such files
// hold: comments in "#" and ";", section headers, key = value lines, indentation and alignment
// made of runs of spaces, path lists joined with ";/", empty and long lines, many lines with no
// byte that a rule touches, LF line ends with a share of CR LF, and now and then a stray CR or a
// NUL byte inside a line. It never holds a byte 26, and it ends with a line end.

#include <cstdint>
#include <string>

// Writes whole lines to path until at least size bytes are written.
void WriteCorpus(const std::string& path, std::uint64_t size);
