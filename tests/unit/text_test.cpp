// The text routines: the byte search and the lead bytes of a character set; and the string list
// and replace-all of the rules' reference, which must themselves say what the rules say.

#include "platform/text/byte_search.h"
#include "platform/text/lead_bytes.h"
#include "test_support.h"
#include "tests/support/literal_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Name also becomes part of the test's name, where GoogleTest takes no spaces or punctuation. Text
// is a std::string, not a char pointer, so that it can hold a NUL.
struct TSplitCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Pieces;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter; Escaped keeps
// line ends and NULs readable there.
void PrintTo(const TSplitCase& c, std::ostream* out) { *out << c.Name << ": " << Escaped(c.Text); }

class StringListSplit : public testing::TestWithParam<TSplitCase> {};

TEST_P(StringListSplit, SplitsAtLineEndsAndStopsAtNul)
{
    TStringList list;
    // The second SetText must drop this piece. The rows that expect no pieces, Empty and
    // LeadingNul, would show it if it stayed.
    list.SetText("left over"s);
    list.SetText(GetParam().Text);
    EXPECT_EQ(list.Pieces(), GetParam().Pieces);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, StringListSplit, testing::Values(
    TSplitCase{"Empty", "", {}},
    TSplitCase{"OnePiece", "abc", {"abc"}},
    TSplitCase{"CrLfIsOneEnd", "a\r\nb", {"a", "b"}},
    TSplitCase{"LoneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}},
    TSplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
    TSplitCase{"CrCrIsTwoEnds", "a\r\rb", {"a", "", "b"}},
    TSplitCase{"FinalEndStartsNoPiece", "a\r\n", {"a"}},
    TSplitCase{"LineEndAlone", "\r\n", {""}},
    TSplitCase{"NulEndsTheWalk", "ab\0\r\ncd"s, {"ab"}},
    TSplitCase{"LeadingNul", "\0abc"s, {}},
    TSplitCase{"NulAfterLineEnd", "a\n\0b"s, {"a"}}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

TEST(StringListJoin, PutsCrLfBehindEveryPiece)
{
    // A list with no pieces joins to nothing, while one empty piece, from "\n", still gets its CR
    // LF.
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    list.SetText("\n");
    EXPECT_EQ(list.Text(), "\r\n");
    // The pieces are a, b, an empty one and c: a lone CR and a lone LF both end a piece, and c
    // gains an end that the input lacked.
    list.SetText("a\rb\n\nc");
    EXPECT_EQ(list.Text(), "a\r\nb\r\n\r\nc\r\n");
}

// LeadBytes is the set in force while Text is searched, not a part of the input.
struct TReplaceCase {
    const char* Name;
    std::vector<unsigned char> LeadBytes;
    std::string Text;
    std::string Pattern;
    std::string Replacement;
    std::string Expected;
};

void PrintTo(const TReplaceCase& c, std::ostream* out)
{
    *out << c.Name << ": " << Escaped(c.Text) << " -> " << Escaped(c.Expected);
}

class ReplaceAllCases : public testing::TestWithParam<TReplaceCase> {};

TEST_P(ReplaceAllCases, ReplacesCountingOccurrences)
{
    const TReplaceCase& c = GetParam();
    // The guard must outlive the call below, which judges matches by the lead bytes in force. With
    // 0x81 as a lead byte, a # behind one or three of them is a second byte and stays, while
    // behind two it is a character and is replaced. In "###" with # itself a lead byte, the count
    // stops at the search position, just past the last match, so all three are replaced.
    TLeadBytesGuard guard(c.LeadBytes);
    EXPECT_EQ(ReplaceAllLiterally(c.Text, c.Pattern, c.Replacement), c.Expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceAllCases, testing::Values(
    TReplaceCase{"EmptyText", {}, "", "#", ";", ""},
    TReplaceCase{"NoOccurrence", {}, "abc", "#", ";", "abc"},
    TReplaceCase{"LeftToRightWithoutOverlap", {}, "     ", "  ", " ", "   "},
    TReplaceCase{"InsertedTextIsNotSearched", {}, "##", "#", "##", "####"},
    TReplaceCase{"OccurrenceAtTheEnd", {}, "ab#", "#", ";", "ab;"},
    TReplaceCase{"SecondByteOfDoubleByteIsSkipped", {0x81}, "\x81#", "#", ";", "\x81#"},
    TReplaceCase{"EvenLeadRunCounts", {0x81}, "\x81\x81#", "#", ";", "\x81\x81;"},
    TReplaceCase{"OddLeadRunSkips", {0x81}, "\x81\x81\x81#", "#", ";", "\x81\x81\x81#"},
    TReplaceCase{"HuntGoesOnAfterSkippedFirstByte", {0x81}, "\x81##", "#", ";", "\x81#;"},
    TReplaceCase{"RunCountsBackToSearchPositionOnly", {'#'}, "###", "#", ";", ";;;"},
    TReplaceCase{"LeadBytesOfOtherSetsDoNotCount", {0x82}, "\x81#", "#", ";", "\x81;"},
    TReplaceCase{"TwoBytePatternAfterLead", {0x81}, "\x81  x  ", "  ", " ", "\x81  x "}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

struct TCodesetCase {
    // A row holds one range, so Shift_JIS takes two rows, 0x81 to 0x9F and 0xE0 to 0xFC. First and
    // Last are not read when HasLeadBytes is false.
    const char* Codeset;
    bool HasLeadBytes;
    int First;
    int Last;
};

void PrintTo(const TCodesetCase& c, std::ostream* out) { *out << c.Codeset; }

class LeadBytesOfCodeset : public testing::TestWithParam<TCodesetCase> {};

TEST_P(LeadBytesOfCodeset, GivesTheRangesOfDoubleByteCodePages)
{
    const TCodesetCase& c = GetParam();
    const TLeadByteSet set = LeadBytesForCodeset(c.Codeset);
    // Returning here also keeps First - 1 from being -1 in the rows whose First is 0.
    if (!c.HasLeadBytes) {
        EXPECT_TRUE(set.none());
        return;
    }
    // Both edges are tested from inside and outside: for GBK 0x80 and 0xFF must be clear, 0x81 and
    // 0xFE set.
    EXPECT_FALSE(set.test(c.First - 1));
    EXPECT_TRUE(set.test(c.First));
    EXPECT_TRUE(set.test(c.Last));
    EXPECT_FALSE(set.test(c.Last + 1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codesets, LeadBytesOfCodeset, testing::Values(
    TCodesetCase{"UTF-8", false, 0, 0},
    TCodesetCase{"ISO-8859-1", false, 0, 0},
    TCodesetCase{"ANSI_X3.4-1968", false, 0, 0},
    TCodesetCase{"CP1251", false, 0, 0},
    TCodesetCase{"SHIFT_JIS", true, 0x81, 0x9F},
    TCodesetCase{"Shift_JIS", true, 0xE0, 0xFC},
    TCodesetCase{"CP932", true, 0x81, 0x9F},
    TCodesetCase{"GBK", true, 0x81, 0xFE},
    TCodesetCase{"GB18030", true, 0x81, 0xFE},
    TCodesetCase{"BIG5", true, 0x81, 0xFE},
    TCodesetCase{"CP949", true, 0x81, 0xFE}));
// clang-format on

TEST(LeadBytesOfCodeset, ShiftJisHasAGapBetweenItsRanges)
{
    const TLeadByteSet set = LeadBytesForCodeset("SJIS");
    EXPECT_FALSE(set.test(0xA0));
    EXPECT_FALSE(set.test(0xDF));
    // The ranges hold 31 and 29 bytes, so a count of 60 leaves no room for a stray lead byte
    // elsewhere.
    EXPECT_EQ(set.count(), (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1));
}

}  // namespace

namespace {

// The block search must give the same answer as a plain search for every range length (below,
// at and past the block size, so that the overlapping last block is used) and every position of
// the byte sought, also when an earlier byte of the range already matched.
TEST(FindFirstOf, AgreesWithAPlainSearch)
{
    for (size_t length = 0; length <= 40; ++length) {
        // When target equals length no byte is placed, and both searches must return end.
        for (size_t target = 0; target <= length; ++target) {
            // Offset 3 starts the range inside the string, so a search that looks before begin
            // would find the line feed there.
            for (size_t offset : {0, 3}) {
                std::string text(offset + length, 'x');
                if (offset > 0)
                    text[0] = '\n';  // before the range: must not be found
                // Odd positions get CR and even ones LF, so both bytes of the template's list are
                // sought.
                if (target < length)
                    text[offset + target] = target % 2 ? '\r' : '\n';
                const char* begin = text.data() + offset;
                const char* end = text.data() + text.size();
                const char* expected = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
                const char* found = FindFirstOf<'\r', '\n'>(begin, end);
                ASSERT_EQ(found, expected) << length << " " << target;
            }
        }
    }
}

}  // namespace
