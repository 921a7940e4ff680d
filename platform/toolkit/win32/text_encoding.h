#pragma once

// The crossing from the stored layouts' Unicode (UTF-8) to the program's 8-bit text in the
// ANSI code page, where all of the program's text lives. Characters the code page lacks come
// out as the system's default character; nothing else is converted anywhere.

#include <string>

std::string Utf8ToAnsi(const std::string& utf8);
