#pragma once

// The crossings between the program's 8-bit text in the ANSI code page, where all of its text
// lives, and Unicode: the stored layouts' UTF-8 comes in, and text the toolkit draws itself goes
// out as the system's controls draw theirs, so that it shows right whatever character set the
// font the system found has. Characters the code page lacks come out as the system's default
// character.

#include <string>

std::string Utf8ToAnsi(const std::string& utf8);

std::wstring AnsiToWide(const std::string& text);
