#pragma once

// The application title from the program file's path: what follows the last "/", cut at its
// first ".", every character after the first in lower case ("CONVERT.EXE" gives "Convert",
// "my.tool.exe" gives "my"). Paths longer than 255 bytes are cut to 255 first.

#include <string>

std::string ApplicationTitle(const std::string& programPath);
