#include "platform/toolkit/application_title.h"

#include <windows.h>

// The program's text is in the ANSI code page: the system walks its double-byte characters
// whole and lowers it by the user's locale.

const char kPathSeparator = '\\';

const char* NextCharacter(const char* at) { return CharNextA(at); }

std::string LowerCase(const std::string& text)
{
    std::string lowered = text;
    CharLowerBuffA(lowered.data(), static_cast<DWORD>(lowered.size()));
    return lowered;
}
