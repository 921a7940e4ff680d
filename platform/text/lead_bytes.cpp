/*
 * Keeps one process-wide set of lead bytes and derives such a set from a character set's name,
 * which is normalized and then looked up in two tables.
 */
#include "lead_bytes.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

TLeadByteSet gLeadBytes;

TLeadByteSet Range(unsigned first, unsigned last)
{
    TLeadByteSet set;
    for (unsigned byte = first; byte <= last; ++byte)
        set.set(byte);
    return set;
}

// Upper case without '-' and '_', so that "Shift_JIS", "SHIFT-JIS" and "shiftjis" meet.
std::string NormalizedCodeset(std::string_view codeset)
{
    std::string name;
    for (char c : codeset) {
        if (c != '-' && c != '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

void SetLeadBytes(const TLeadByteSet& leadBytes) { gLeadBytes = leadBytes; }

// The reference stays valid and shows whatever a later SetLeadBytes stores.
const TLeadByteSet& LeadBytes() { return gLeadBytes; }

TLeadByteSet LeadBytesForCodeset(std::string_view codeset)
{
    // Entries must be in normalized form to be found: "windows-31j" is compared as WINDOWS31J.
    static const std::string_view japanese[] = {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J", "MSKANJI"};
    static const std::string_view wide[] = {"GBK",       "GB2312", "GB18030", "CP936", "BIG5",
                                            "BIG5HKSCS", "CP950",  "CP949",   "UHC"};
    const std::string name = NormalizedCodeset(codeset);
    // The gap from 0xA0 to 0xDF stays clear because Shift_JIS has its single-byte katakana there.
    if (std::find(std::begin(japanese), std::end(japanese), name) != std::end(japanese))
        return Range(0x81, 0x9F) | Range(0xE0, 0xFC);
    if (std::find(std::begin(wide), std::end(wide), name) != std::end(wide))
        return Range(0x81, 0xFE);
    return {};
}
