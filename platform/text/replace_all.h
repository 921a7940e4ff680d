#pragma once

// Replace-all on 8-bit text: every occurrence of a pattern, from left to right and never
// overlapping, is replaced; inserted text is never searched again. With a non-empty lead-byte
// set an occurrence that would begin on the second byte of a double-byte character is passed
// over. Comparison is byte for byte; there is no case folding and no code page conversion.

#include <string>
#include <string_view>

// The pattern must not be empty.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);
