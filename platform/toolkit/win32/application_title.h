#pragma once

// The application title from the program file's path as GetModuleFileNameA gives it: the path
// (at most 255 bytes) passed from the OEM character set to the ANSI one, then what follows its
// last "\", cut at its first ".", every character after the first lowered ("CONVERT.EXE"
// gives "Convert", "my.tool.exe" gives "my"). Double-byte characters of the ANSI code page are
// walked whole, so a trail byte that looks like "\" or "." cuts nothing.

#include <string>

std::string ApplicationTitle(std::string programPath);
