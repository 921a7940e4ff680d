#pragma once

// Byte-for-byte comparison of two files with cmp, which names the first differing byte and line
// on the terminal when they differ. Nothing here explains a difference further.

#include <string>

bool SameBytes(const std::string& path, const std::string& otherPath);
