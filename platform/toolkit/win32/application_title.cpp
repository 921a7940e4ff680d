#include "platform/toolkit/application_title.h"

#include "system_text.h"

#include <windows.h>

// The program's text is UTF-8 (platform/text/wide_text.h): a character is its first byte and
// the continuation bytes after it, and the system lowers it by the user's locale.

const char kPathSeparator = '\\';

const char* NextCharacter(const char* at)
{
    do {
        ++at;
    } while ((static_cast<unsigned char>(*at) & 0xC0) == 0x80);
    return at;
}

std::string LowerCase(const std::string& text)
{
    std::wstring lowered = WideFromText(text);
    CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
    return TextFromWide(lowered);
}
