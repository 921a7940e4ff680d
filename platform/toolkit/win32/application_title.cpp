#include "platform/toolkit/application_title.h"

#include "system_text.h"

#include <windows.h>

// The program's text is UTF-8 (platform/text/wide_text.h); the system lowers it, as UTF-16,
// by the user's locale.

const char kPathSeparator = '\\';

std::string LowerCase(const std::string& text)
{
    std::wstring lowered = WideFromText(text);
    CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
    return TextFromWide(lowered);
}
