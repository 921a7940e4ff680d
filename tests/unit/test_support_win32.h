#pragma once

// Helpers for the unit tests of the Windows build: names that only the system's wide calls
// reach. A test hands the program a name as UTF-8 and checks the file under that name through
// the system itself, converted by the system's own conversion and in the extended form
// ("\\?\"), which takes a path of any length on every Windows.

#include "test_support.h"

#include <string>

// The name of a file in folder whose letters no ANSI code page holds together (Greek,
// Georgian, and a character beyond the 16-bit range), as UTF-8.
std::string NameOutsideEveryCodePage(const TTempFolder& folder);

// A path in folder longer than MAX_PATH (260 characters), as UTF-8: folders of 100 characters
// each, made here, and a file name in the last of them.
std::string PathLongerThanMaxPath(const TTempFolder& folder, const std::string& fileName);

// The bytes of the file at path (UTF-8, absolute), or writes them, through the system's wide calls.
std::string ReadNamed(const std::string& path);
void WriteNamed(const std::string& path, const std::string& bytes);
