#pragma once

// The text that the failure display shows for a failure's message: the message itself, with
// a "." appended when the message is not empty and its last character compares greater than
// "." by unsigned byte value. Of a double-byte last character (lead bytes of the locale) the
// lead byte decides. Messages ending in ".", a space, "!", ")" and the like stay as they are.

#include <string>

std::string FailureDisplayText(const std::string& message);
