// RewriteLine: the five rules with the string list's cut and trailing CR LF, with and without lead
// bytes, and checked against the rules applied literally one by one. The table also holds lines
// that never reach RewriteLine (line ends inside, lead bytes that are rule bytes): for those it
// pins what the literal rules themselves give.

#include "conversion/conversion_state.h"
#include "conversion/rewrite_line.h"
#include "test_support.h"
#include "tests/support/literal_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace std::string_literals;

namespace {

std::string Rewritten(const std::string& line)
{
    CurrentLine = line;
    RewriteLine();
    return CurrentLine;
}

struct TRewriteCase {
    const char* Name;
    std::string Line;
    std::string Expected;  // the whole result, CR LF included
    std::vector<unsigned char> LeadBytes = {};
};

void PrintTo(const TRewriteCase& c, std::ostream* out)
{
    *out << c.Name << ": " << Escaped(c.Line) << " -> " << Escaped(c.Expected);
}

// What the line reader hands over: no line end before the first NUL; and lead bytes as every code
// page has them, none of them a byte of the rules.
bool ReachesRewriteLine(const TRewriteCase& c)
{
    const std::string line = c.Line.substr(0, c.Line.find('\0'));
    const bool leadBytesAboveRules =
        std::all_of(c.LeadBytes.begin(), c.LeadBytes.end(), [](unsigned char b) { return b >= 0x80; });
    return line.find_first_of("\r\n") == std::string::npos && leadBytesAboveRules;
}

class RewriteLineCases : public testing::TestWithParam<TRewriteCase> {};

TEST_P(RewriteLineCases, GivesTheRewrittenPieces)
{
    TLeadBytesGuard guard(GetParam().LeadBytes);
    EXPECT_EQ(RewrittenLiterally(GetParam().Line), GetParam().Expected) << "the literal rules";
    if (ReachesRewriteLine(GetParam())) {
        EXPECT_EQ(Rewritten(GetParam().Line), GetParam().Expected);
    }
}

// clang-format off
const TRewriteCase kRewriteCases[] = {
    TRewriteCase{"Empty", "", ""},
    TRewriteCase{"LeadingNul", "\0abc"s, ""},
    TRewriteCase{"NulCutsTheRest", "ab#\0# c"s, "ab;\r\n"},
    TRewriteCase{"PlainText", "key=value", "key=value\r\n"},
    TRewriteCase{"OneSpace", "a b", "a b\r\n"},
    TRewriteCase{"FourSpaces", "a    b", "a b\r\n"},
    TRewriteCase{"FiveSpaces", "a     b", "a  b\r\n"},
    TRewriteCase{"NineSpaces", "a         b", "a   b\r\n"},
    TRewriteCase{"SpacesOnly", "   ", " \r\n"},
    TRewriteCase{"Hash", "#", ";\r\n"},
    TRewriteCase{"HashSpace", "# ", ";\r\n"},
    TRewriteCase{"TwoHashes", "##", ";;\r\n"},
    TRewriteCase{"TwoHashesSpace", "## ", ";;\r\n"},
    TRewriteCase{"HashSpaceHashSpace", "# # ", ";;\r\n"},
    TRewriteCase{"ThreeHashesSpace", "### ", ";;;\r\n"},
    TRewriteCase{"HashSlash", "#/", "/\r\n"},
    TRewriteCase{"HashSpaceSlash", "# /", "/\r\n"},
    TRewriteCase{"HashFourSpacesSlash", "#    /", "/\r\n"},
    TRewriteCase{"HashFiveSpacesSlash", "#     /", "; /\r\n"},
    TRewriteCase{"HashThreeSpacesLetter", "#   x", ";x\r\n"},
    TRewriteCase{"HashFiveSpacesLetter", "#     x", "; x\r\n"},
    TRewriteCase{"SemicolonSlash", ";/", "/\r\n"},
    TRewriteCase{"DropMakesNoNewPair", ";;/", ";/\r\n"},
    TRewriteCase{"ThreeSemicolonsSlash", ";;;/", ";;/\r\n"},
    TRewriteCase{"TwoPairs", ";/;/", "//\r\n"},
    TRewriteCase{"SemicolonTwoSlashes", ";//", "//\r\n"},
    TRewriteCase{"HashSemicolonSlash", "#;/", ";/\r\n"},
    TRewriteCase{"TwoHashesSlash", "##/", ";/\r\n"},
    TRewriteCase{"SpacedPair", "x ;/ y", "x / y\r\n"},
    TRewriteCase{"SpaceProtectsSemicolon", "x; /y", "x; /y\r\n"},
    TRewriteCase{"TabIsNoSpace", "#\t x", ";\t x\r\n"},
    TRewriteCase{"InnerCr", "a\rb", "a\r\nb\r\n"},
    TRewriteCase{"InnerLf", "a\nb", "a\r\nb\r\n"},
    TRewriteCase{"InnerCrLf", "a\r\nb", "a\r\nb\r\n"},
    TRewriteCase{"InnerLfCr", "a\n\rb", "a\r\n\r\nb\r\n"},
    TRewriteCase{"InnerCrCr", "a\r\rb", "a\r\n\r\nb\r\n"},
    TRewriteCase{"TrailingCrLf", "a\r\n", "a\r\n"},
    TRewriteCase{"LineEndAlone", "\r\n", "\r\n"},
    TRewriteCase{"CrAlone", "\r", "\r\n"},
    TRewriteCase{"TwoLineEnds", "a\r\n\r\n", "a\r\n\r\n"},
    TRewriteCase{"RulesActPerPiece", "#  x\n;/  y", ";x\r\n/ y\r\n"},
    TRewriteCase{"HighBytesPassWithoutLeadBytes", "\x81##", "\x81;;\r\n"},
    TRewriteCase{"HighByteThenSpacesWithoutLeadBytes", "\x81  ", "\x81 \r\n"},
    TRewriteCase{"HighByteThenPairWithoutLeadBytes", "\x81;/", "\x81/\r\n"},
    // With lead bytes the second byte of a character never takes part in a rule.
    TRewriteCase{"HashAfterLead", "\x81##", "\x81#;\r\n", {0x81, 0xE0}},
    TRewriteCase{"SpacesAfterLead", "\x81  ", "\x81  \r\n", {0x81, 0xE0}},
    TRewriteCase{"PairAfterLead", "\x81;/", "\x81;/\r\n", {0x81, 0xE0}},
    TRewriteCase{"EvenLeadRun", "\x81\x81#", "\x81\x81;\r\n", {0x81, 0xE0}},
    TRewriteCase{"OddRunAfterCharacter", "\xE0\x81\x81;/", "\xE0\x81\x81;/\r\n", {0x81, 0xE0}},
    TRewriteCase{"EvenRunAfterCharacter", "\xE0\x81\x81\x81;/", "\xE0\x81\x81\x81/\r\n", {0x81, 0xE0}},
    TRewriteCase{"LeadAtEndOfLine", "#\x81", ";\x81\r\n", {0x81, 0xE0}},
    TRewriteCase{"LeadBeforeLineEnd", "\x81\n#", "\x81\r\n;\r\n", {0x81, 0xE0}},
    // A lead byte that is a pattern byte: "#" and the space after it are one character for the
    // two-space rules, and "# " still counts for rule 3, which begins on it.
    TRewriteCase{"LeadByteThatIsAPatternByte", "a#  b", "a; b\r\n", {'#'}}};
INSTANTIATE_TEST_SUITE_P(Lines, RewriteLineCases, testing::ValuesIn(kRewriteCases),
    [](const auto& info) { return info.param.Name; });
// clang-format on

std::vector<TRewriteCase> LinesTheReaderHandsOver()
{
    std::vector<TRewriteCase> cases;
    std::copy_if(std::begin(kRewriteCases), std::end(kRewriteCases), std::back_inserter(cases), ReachesRewriteLine);
    return cases;
}

// The same lines in a named file, through each rewrite kernel of the table: the line at every
// place of a 64-byte chunk, behind lines that push it on by one byte each.
class RewriteLineCasesOnEachKernel : public testing::TestWithParam<std::tuple<TRewriteKernel, TRewriteCase>> {};

TEST_P(RewriteLineCasesOnEachKernel, GiveTheRewrittenLinesInAFile)
{
    const auto& [kernel, c] = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    TLeadBytesGuard leadBytes(c.LeadBytes);
    TTempFolder folder;
    std::string input;
    std::string expected;
    for (size_t shift = 0; shift < 64; ++shift) {
        const std::string before(shift + 1, 'x');
        input += before + "\n" + c.Line + "\n";
        expected += before + "\r\n\r\n" + c.Expected + "\r\n";
    }
    WriteBytes(folder / "in", input);
    ASSERT_EQ(RunConversion(folder / "in", kernel), "");
    EXPECT_EQ(ReadBytes(folder / "in+"), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, RewriteLineCasesOnEachKernel,
    testing::Combine(testing::ValuesIn(TestedRewriteKernels()), testing::ValuesIn(LinesTheReaderHandsOver())),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).Name) + "_" + KernelTestName(std::get<0>(info.param));
    });
// clang-format on

struct TLeadBytesConfig {
    const char* Name;
    std::vector<unsigned char> LeadBytes;
};

class RewriteLineMatchesTheRules : public testing::TestWithParam<TLeadBytesConfig> {};

// However RewriteLine gets there, it must come to the bytes of the rules applied literally.
TEST_P(RewriteLineMatchesTheRules, OnRandomLines)
{
    TLeadBytesGuard guard(GetParam().LeadBytes);
    const std::string common = " # ; / a\t\x81\x81\xE0"s;
    const std::string rare = "\0\x1A"s;
    std::mt19937 random(20261216);
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 70, ' ');  // shorter and longer than a 16-byte block
        for (char& byte : line) {
            // Mostly the rules' bytes and lead bytes; a NUL now and then.
            const size_t pick = random() % 100;
            byte = pick < 97 ? common[pick % common.size()] : rare[pick % rare.size()];
        }
        ASSERT_EQ(Rewritten(line), RewrittenLiterally(line)) << testing::PrintToString(line);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(LeadBytes, RewriteLineMatchesTheRules, testing::Values(
    TLeadBytesConfig{"None", {}},
    TLeadBytesConfig{"DoubleByteCodePage", {0x81, 0xE0}}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

}  // namespace
