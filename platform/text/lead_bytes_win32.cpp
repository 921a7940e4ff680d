// Where the lead bytes come from on Windows: the system's own answer for every byte value in
// the ANSI code page, unless the user's language is one of the western group, whose programs
// search byte by byte whatever the code page. It does not watch for changed settings; whoever
// hears of them calls it again.

#include "lead_bytes.h"

#include <windows.h>

namespace {

bool IsWesternLanguage(WORD language)
{
    switch (language) {
    case LANG_NEUTRAL:
    case LANG_DANISH:
    case LANG_DUTCH:
    case LANG_ENGLISH:
    case LANG_FINNISH:
    case LANG_FRENCH:
    case LANG_GERMAN:
    case LANG_ITALIAN:
    case LANG_NORWEGIAN:
    case LANG_PORTUGUESE:
    case LANG_SPANISH:
    case LANG_SWEDISH:
        return true;
    default:
        return false;
    }
}

}  // namespace

void ReadLeadBytesFromLocale()
{
    TLeadByteSet set;
    if (!IsWesternLanguage(PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())))) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (IsDBCSLeadByte(static_cast<BYTE>(byte)))
                set.set(byte);
        }
    }
    SetLeadBytes(set);
}
