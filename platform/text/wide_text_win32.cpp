/*
 * Converts between UTF-8 and UTF-16 one character at a time, with no state kept between calls.
 * Towards wide text, Decode reads the sequence at a position and reports its code and length, from
 * which WideFromText writes one or two units, or a replacement. On the way back, TextFromWide
 * joins surrogate pairs into one code and Encode spreads each code over one to four bytes.
 */
#include "wide_text.h"

// Written out rather than left to the system's conversion, whose way back (WideCharToMultiByte)
// would replace a lone surrogate by U+FFFD and so name another file.

static_assert(sizeof(wchar_t) == 2, "the system's wide strings are UTF-16");

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code of the character whose bytes begin at `at`, and how many bytes it takes; 0 bytes
// where no well-formed sequence begins there. Codes of surrogates are taken as WTF-8 takes them.
struct TDecoded {
    char32_t Code = 0;
    std::size_t Length = 0;
};

// Needs `at` inside text. The lead byte settles the length, its own payload bits and the least
// code that length may carry.
TDecoded Decode(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0 and C1 are left out because they could only begin two-byte forms of codes below 0x80;
    // like stray continuation bytes, they end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (text.size() - at < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte))
            return {};
        // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80, whose code 0 is below 0x800, and codes past the
    // Unicode range, such as F4 90 80 80, which gives 0x110000.
    if (code < least || code > 0x10FFFF)
        return {};
    return {code, length};
}

void Encode(char32_t code, std::string& text)
{
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

bool IsLeadSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring WideFromText(std::string_view text)
{
    std::wstring wide;
    // Enough for the whole result, since no sequence gives more units than it has bytes.
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const TDecoded decoded = Decode(text, at);
        if (decoded.Length == 0) {
            wide.push_back(kReplacement);
            // Only one byte is passed over, so a good character right behind it is still found: E2
            // 41 gives U+FFFD and then "A".
            ++at;
            continue;
        }
        if (decoded.Code >= 0x10000) {
            // For 0x1F600 the offset is 0xF600, which gives the units D83D and DE00.
            const char32_t offset = decoded.Code - 0x10000;
            wide.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
            wide.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            wide.push_back(static_cast<wchar_t>(decoded.Code));
        }
        at += decoded.Length;
    }
    return wide;
}

std::string TextFromWide(std::wstring_view wide)
{
    std::string text;
    text.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size(); ++at) {
        const wchar_t unit = wide[at];
        // A surrogate without its partner, also one at the very end, goes to the other branch and
        // becomes three bytes: D800 gives ED A0 80.
        if (IsLeadSurrogate(unit) && at + 1 < wide.size() && IsTrailSurrogate(wide[at + 1])) {
            Encode(0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (wide[at + 1] - 0xDC00)), text);
            ++at;
        } else {
            Encode(unit, text);
        }
    }
    return text;
}
