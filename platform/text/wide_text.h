#pragma once

// The crossing between the program's text on Windows and the system's wide strings (UTF-16).
// There the program holds its text, file names included, as UTF-8, so that every character a
// window or a file name can hold comes through whatever the ANSI code page is; the system's W
// calls take it converted here, and what they hand back comes back here. Windows lets a file
// name hold a UTF-16 unit that pairs with no other (a lone surrogate): it is kept as the three
// bytes its code would have in UTF-8, as WTF-8 does, so that every name goes back to the system
// unit for unit. Bytes that are no UTF-8 come out as U+FFFD, one for each. The lines of a file
// are no text in this sense: they stay bytes, and nothing here touches them.

#include <string>
#include <string_view>

std::wstring WideFromText(std::string_view text);
std::string TextFromWide(std::wstring_view wide);
