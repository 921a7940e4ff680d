#pragma once

// The application title from the program file's path: what follows the last path separator,
// cut at its first ".", every character after the first lowered ("CONVERT.EXE" gives
// "Convert", "my.tool.exe" gives "my"); a path longer than 255 bytes is cut first, after the
// last whole character within them. The path is the program's text, UTF-8 on every toolkit, and
// is walked by whole characters. Which byte separates folders and how a character is lowered are
// the system's, and each toolkit gives them (qt/application_title.cpp,
// win32/application_title.cpp).

#include <string>

std::string ApplicationTitle(std::string programPath);

// What each toolkit gives the rule.
// The byte that separates the folders of a path.
extern const char kPathSeparator;
// text with every character in lower case, as the system lowers the program's text.
std::string LowerCase(const std::string& text);
