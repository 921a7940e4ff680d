// The crossing between the program's text on Windows (UTF-8) and the system's UTF-16: every text
// comes out as the system's own conversion makes it, a lone surrogate that a file name may hold
// goes there and back unchanged, and bytes that are no UTF-8 come out as U+FFFD, one each.

#include "platform/text/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// The reference: the system's conversion, refusing what is no UTF-8.
std::wstring SystemWide(const std::string& text)
{
    // With MB_ERR_INVALID_CHARS the system gives length 0 for malformed bytes, so such a text
    // comes back as an empty wstring and the comparison in the test fails instead of passing on
    // replaced characters.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

struct TTextCase {
    const char* Name;
    std::string Text;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const TTextCase& c, std::ostream* out) { *out << c.Name; }

class WellFormedText : public testing::TestWithParam<TTextCase> {};

TEST_P(WellFormedText, CrossesAsTheSystemConvertsItAndComesBackTheSame)
{
    const std::string& text = GetParam().Text;
    const std::wstring wide = WideFromText(text);
    // MultiByteToWideChar treats a length of 0 as an error, so the system gives no reference for
    // the empty text; only the way there and back is checked for it.
    if (!text.empty()) {
        EXPECT_EQ(wide, SystemWide(text));
    }
    EXPECT_EQ(TextFromWide(wide), text);
}

// EveryLength puts the edges of the one- to four-byte forms side by side: U+007F, then U+0080 and
// U+07FF, U+0800 and U+FFFF, and U+10000, the first that needs a surrogate pair. NulInside gives
// its length of 3 because a string built from the literal alone would stop at the NUL and hold
// just "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, WellFormedText,
    testing::Values(TTextCase{"Empty", ""}, TTextCase{"Ascii", "C:\\Users\\notes.txt"},
                    TTextCase{"Cyrillic", "Выбор файла"}, TTextCase{"GreekAndGeorgian", "Αρχείο ფაილი"},
                    TTextCase{"Chinese", "文件.txt"},
                    TTextCase{"BeyondSixteenBits", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
                    TTextCase{"EveryLength", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"},
                    TTextCase{"NulInside", std::string("a\0b", 3)}),
    [](const testing::TestParamInfo<TTextCase>& info) { return std::string(info.param.Name); });

struct TSurrogateCase {
    const char* Name;
    std::wstring Wide;
    std::string Text;
};

void PrintTo(const TSurrogateCase& c, std::ostream* out) { *out << c.Name; }

// Both directions are checked apart, so two errors that cancel out on the way there and back would
// still show.
class LoneSurrogates : public testing::TestWithParam<TSurrogateCase> {};

// Windows keeps such a name as it is; any replacement would name another file.
TEST_P(LoneSurrogates, AreKeptAsTheBytesTheirCodeWouldHave)
{
    EXPECT_EQ(TextFromWide(GetParam().Wide), GetParam().Text);
    EXPECT_EQ(WideFromText(GetParam().Text), GetParam().Wide);
}

// The code 0xD800 has the bits 1101 100000 000000; spread over the three-byte form they give ED A0
// 80. In TrailBeforeLead the order matters: a lead followed by a trail would be a pair, one
// character of four bytes. In LeadAlone the "b" is a literal of its own, since it is a hex digit
// and would otherwise be read as part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Names, LoneSurrogates,
    testing::Values(
        TSurrogateCase{"LeadAlone", std::wstring(L"a") + wchar_t(0xD800) + L"b", std::string("a\xED\xA0\x80") + "b"},
        TSurrogateCase{"TrailAlone", std::wstring(1, wchar_t(0xDFFF)), "\xED\xBF\xBF"},
        TSurrogateCase{"LeadAtTheEnd", std::wstring(L"x") + wchar_t(0xDBFF), "x\xED\xAF\xBF"},
        TSurrogateCase{"TrailBeforeLead", std::wstring{wchar_t(0xDC00), wchar_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"}),
    [](const testing::TestParamInfo<TSurrogateCase>& info) { return std::string(info.param.Name); });

struct TMalformedCase {
    const char* Name;
    std::string Text;
    std::wstring Wide;
};

void PrintTo(const TMalformedCase& c, std::ostream* out) { *out << c.Name; }

class MalformedText : public testing::TestWithParam<TMalformedCase> {};

// This goes one way only, as U+FFFD does not tell which byte it replaced.
TEST_P(MalformedText, GivesAReplacementForEachByteThatBeginsNoCharacter)
{
    EXPECT_EQ(WideFromText(GetParam().Text), GetParam().Wide);
}

const wchar_t kReplacement = 0xFFFD;

// The wide side counts one replacement for each refused byte, not one for each broken sequence. In
// OverlongOfThree, E0 must be followed by A0 to BF, so it fails alone, and then 80 and AF fail as
// bytes that cannot begin a character: three in all. In ByteOfACodePage the colon after the five
// bytes is ASCII and must survive, so a failed lead may not swallow what follows it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MalformedText,
    testing::Values(TMalformedCase{"ByteOfACodePage", "\xD4\xE0\xE9\xEB\xEE:", std::wstring(5, kReplacement) + L":"},
                    TMalformedCase{"ContinuationAlone", "a\x80z", std::wstring{L'a', kReplacement, L'z'}},
                    TMalformedCase{"Overlong", "\xC0\xAF", std::wstring(2, kReplacement)},
                    TMalformedCase{"OverlongOfThree", "\xE0\x80\xAF", std::wstring(3, kReplacement)},
                    TMalformedCase{"CutShort", "\xE2\x82", std::wstring(2, kReplacement)},
                    TMalformedCase{"BeyondUnicode", "\xF4\x90\x80\x80", std::wstring(4, kReplacement)},
                    TMalformedCase{"NeverALead", "\xFF\xFE", std::wstring(2, kReplacement)}),
    [](const testing::TestParamInfo<TMalformedCase>& info) { return std::string(info.param.Name); });

}  // namespace
