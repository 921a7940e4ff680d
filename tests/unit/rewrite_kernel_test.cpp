// The rewrite kernels on named files, each held to the rules applied literally:
// a kernel the processor lacks is skipped with the reason. The cases sit where a block kernel
// can go wrong: runs of spaces and the "#", ";" and "/" of a rule across the 64-byte chunks,
// lines ending at a chunk's end, CR LF split between chunks, runs longer than a chunk, lead bytes
// (rule bytes as second bytes, runs of lead bytes across chunks), the lines it hands to the byte-
// by-byte rewrite (a lone CR, a NUL), the output's room, and a line longer than the read-ahead
// with each of its carries pending where the read-ahead is refilled. Before them, the table the
// program, the tests and the benchmark's child take the kernels from.

#include "conversion/rewrite_kernels.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(RewriteKernelTable, EndsWithTheLineByLineKernelAndFindsEachRowByName)
{
    const std::span<const TRewriteKernel> kernels = RewriteKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_STREQ(kernels.back().Name, "line-by-line");
    EXPECT_TRUE(kernels.back().Available());
    for (const TRewriteKernel& kernel : kernels)
        EXPECT_EQ(FindRewriteKernel(kernel.Name), &kernel) << kernel.Name;  // each name once
    EXPECT_EQ(FindRewriteKernel("line"), nullptr);
    EXPECT_EQ(FindRewriteKernel(""), nullptr);
}

TEST(RewriteKernelTable, TheProgramTakesTheFirstRowTheProcessorRuns)
{
    const std::span<const TRewriteKernel> kernels = RewriteKernels();
    const auto fastest =
        std::find_if(kernels.begin(), kernels.end(), [](const TRewriteKernel& kernel) { return kernel.Available(); });
    ASSERT_NE(fastest, kernels.end());
    EXPECT_EQ(&FastestRewriteKernel(), &*fastest);
}

struct TMotifCase {
    const char* Name;
    std::string Motif;  // one line's text, without its line end
    std::vector<unsigned char> LeadBytes = {};
};

void PrintTo(const TMotifCase& c, std::ostream* out) { *out << c.Name << ": " << Escaped(c.Motif); }

std::vector<unsigned char> ByteRange(unsigned first, unsigned last)
{
    std::vector<unsigned char> bytes;
    for (unsigned byte = first; byte <= last; ++byte)
        bytes.push_back(static_cast<unsigned char>(byte));
    return bytes;
}

const std::vector<unsigned char> kChineseLeadBytes = ByteRange(0x81, 0xFE);
const std::vector<unsigned char> kJapaneseLeadBytes = [] {
    std::vector<unsigned char> bytes = ByteRange(0x81, 0x9F);
    for (unsigned char byte : ByteRange(0xE0, 0xFC))
        bytes.push_back(byte);
    return bytes;
}();

// The motif once per line behind a growing run of letters, so that across the file it starts
// at every place in a 64-byte chunk and its line end falls on every place too, the LF at a
// chunk's last byte and a CR LF split between two chunks among them.
std::string MotifAtEveryPlace(const std::string& motif, const std::string& lineEnd)
{
    std::string text;
    for (int shift = 0; shift < 140; ++shift)
        text += std::string(static_cast<size_t>(shift % 70), 'a') + motif + lineEnd;
    return text;
}

class RewriteKernelOnMotifs : public testing::TestWithParam<std::tuple<TRewriteKernel, TMotifCase>> {
protected:
    TTempFolder folder;
};

TEST_P(RewriteKernelOnMotifs, WritesWhatTheRulesGive)
{
    const auto& [kernel, motif] = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    TLeadBytesGuard leadBytes(motif.LeadBytes);
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        const std::string input = MotifAtEveryPlace(motif.Motif, lineEnd);
        WriteBytes(folder / "in", input);
        ASSERT_EQ(RunConversion(folder / "in", kernel), "");
        EXPECT_TRUE(ReadBytes(folder / "in+") == ConvertedLiterally(input)) << "first difference at byte " << [&] {
            const std::string got = ReadBytes(folder / "in+");
            const std::string want = ConvertedLiterally(input);
            size_t at = 0;
            while (at < got.size() && at < want.size() && got[at] == want[at])
                ++at;
            return at;
        }();
    }
}

// clang-format off
const TMotifCase kMotifCases[] = {
    {"Empty", ""},
    {"OneSpace", "x y"},
    {"TwoToNineSpaces", "a  b   c    d     e      f       g        h         i"},
    {"SpacesOnly", "       "},
    {"RunOfSixtyThree", "x" + std::string(63, ' ') + "y"},
    {"RunOfSixtyFour", "x" + std::string(64, ' ') + "y"},
    {"RunOfSixtyFive", "x" + std::string(65, ' ') + "y"},
    {"RunOfOneHundredThirty", std::string(130, ' ') + "y"},
    {"RunsAtTheLineEnd", "y   "},
    {"Hash", "#x"},
    {"HashThenRuns", "#  x #   x #    x #     x #         x"},
    {"HashThenLongRun", "#" + std::string(66, ' ') + "/"},
    {"HashSlash", "#/ ##/ # / #  / #   / #    / #     / #      /"},
    {"SemicolonSlash", ";/ ;;/ ;;;/ ;// #;/ ;#/ ; /"},
    {"HashesAndSemicolonsInARow", "#;#;#;/#/;/##//;;"},
    {"PathList", "path = /usr/lib;/opt/lib;/home/user  # where  ;/"},
    {"SlashesOnly", "///"},
    {"TabsAreNoSpaces", "#\t x\t  \t   y"},
    {"HighBytesWithoutLeadBytes", "\xD0\xA4 #  \xD0\xB0;/ \x81##  "},
    // Under a lead-byte set a rule byte that is a second byte stays as it is.
    {"ChineseLeadBytes", "\x81#  x \xB0\xA1 #  ;/ \x81\x20\x20 y", kChineseLeadBytes},
    {"JapaneseLeadBytes", "\x82\xA0#  \xE0;/\x81", kJapaneseLeadBytes},
    {"LeadBytesSetButNoneInTheLine", "#  a;/b    c", kChineseLeadBytes},
    {"LeadByteAtTheLineEnd", "#  a\x81", kJapaneseLeadBytes},
    {"LeadByteAtTheLineEndChinese", "#  a\x81", kChineseLeadBytes},
    {"RuleBytesAsSecondBytesChinese", "\x81 \x81#\x81;\x81/ \x81  x\x81#/\x81;/ #", kChineseLeadBytes},
    {"RuleBytesAsSecondBytesJapanese", "\xE0 \x9F#\xFC;\x81/ \x81  x\xE0#/\x81;/ #", kJapaneseLeadBytes},
    {"OddAndEvenLeadRunsChinese", "\x81\x81\x81 ;/ \x81\x81\x81\x81 ;/ \xFE\xFE#/ \xFE#/", kChineseLeadBytes},
    {"OddAndEvenLeadRunsJapanese", "\xE0\x81\x9F  ;/ \xE0\x81\x9F\xFC  ;/ \xA0\x81#/", kJapaneseLeadBytes},
    {"LeadRunOfSixtyThree", std::string(63, '\x81') + "  #;/ x", kChineseLeadBytes},
    {"LeadRunOfSixtyFour", std::string(64, '\x81') + "  #;/ x", kChineseLeadBytes},
    {"LeadRunOfOneHundredTwentyNine", std::string(129, '\xE0') + ";/#  /", kJapaneseLeadBytes},
    {"RealChineseText", "\xD6\xD0\xCE\xC4 = \xB2\xE2\xCA\xD4  # \xD7\xA2\xCA\xCD;/usr/lib", kChineseLeadBytes},
    {"RealJapaneseText", "\x93\xFA\x96\x7B\x8C\xEA = \x83\x65\x83\x58\x83\x67  # /opt;/x", kJapaneseLeadBytes},
    {"LeadByteBeforeLoneCarriageReturn", "\x81\r ;/ x", kChineseLeadBytes},
    // No code page has a lead byte below 128, which the block kernels do not look up; a rule
    // byte that is a lead byte breaks the rewriting's own promise, so the case has neither.
    {"LeadByteBelow128", "x#  b x;/ xx#/ \x81#  c ## x", {'x', 0x81}},
    // Bytes the block kernels leave to the byte-by-byte step: a lone CR, which joins the bytes
    // around it, and a NUL, which cuts the line.
    {"LoneCarriageReturn", "#  a\rb ;/"},
    {"LoneCarriageReturnsAlone", "\r\r"},
    {"Nul", "#  a\0b ;/"s},
};
INSTANTIATE_TEST_SUITE_P(Kernels, RewriteKernelOnMotifs,
    testing::Combine(testing::ValuesIn(TestedRewriteKernels()), testing::ValuesIn(kMotifCases)),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).Name) + "_" + KernelTestName(std::get<0>(info.param));
    });
// clang-format on

class RewriteKernelOnRandomFiles : public testing::TestWithParam<TRewriteKernel> {};

// Many random lines across read-aheads and the output's room: the room runs short at every place
// of a line, and the lines with lead bytes, a lone CR or a NUL come between the plain ones.
TEST_P(RewriteKernelOnRandomFiles, WritesWhatTheRulesGive)
{
    const TRewriteKernel& kernel = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    for (const bool leadBytes : {false, true}) {
        SCOPED_TRACE(leadBytes ? "with lead bytes" : "without lead bytes");
        TLeadBytesGuard leadByteGuard(leadBytes ? kChineseLeadBytes : std::vector<unsigned char>{});
        TTempFolder folder;
        std::mt19937 random(leadBytes ? 11 : 5);
        const std::string common = "     ##;;//xyz=\t";
        const std::string rare = "\x81\xB0\r\0"s;
        std::string input;
        while (input.size() < 300000) {
            const size_t length = random() % 8 == 0 ? random() % 400 : random() % 60;
            std::string line(length, ' ');
            for (char& byte : line)
                byte = random() % 400 == 0 ? rare[random() % rare.size()] : common[random() % common.size()];
            input += line + (random() % 4 == 0 ? "\r\n" : "\n");
        }
        WriteBytes(folder / "in", input);
        ASSERT_EQ(RunConversion(folder / "in", kernel), "");
        EXPECT_TRUE(ReadBytes(folder / "in+") == ConvertedLiterally(input));
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RewriteKernelOnRandomFiles, testing::ValuesIn(TestedRewriteKernels()),
                         [](const auto& info) { return KernelTestName(info.param); });

// The read-ahead of a named file: its end is where a line that goes on must carry its state.
constexpr size_t kReadAhead = 64 * 1024;

class RewriteKernelAcrossRefills : public testing::TestWithParam<std::tuple<TRewriteKernel, TMotifCase>> {
protected:
    TTempFolder folder;
};

// A line longer than the read-ahead with the motif in it, placed so that the read-ahead's end
// falls before each of its bytes and after the last: whatever the rules wait for there (a run
// of spaces, a "#" or ";" before a "/", a lead byte's second byte, a CR) must come through.
TEST_P(RewriteKernelAcrossRefills, CarriesHoldWhereTheReadAheadEnds)
{
    const auto& [kernel, motif] = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    TLeadBytesGuard leadBytes(motif.LeadBytes);
    std::string filler;
    while (filler.size() < kReadAhead)
        filler += "lorem ipsum #dolor; sit/amet ";
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        for (size_t cut = 0; cut <= motif.Motif.size(); ++cut) {
            SCOPED_TRACE("the read-ahead ends " + std::to_string(cut) + " bytes into the motif");
            const std::string input =
                filler.substr(0, kReadAhead - cut) + motif.Motif + filler.substr(0, 300) + lineEnd + "#  x" + lineEnd;
            WriteBytes(folder / "in", input);
            ASSERT_EQ(RunConversion(folder / "in", kernel), "");
            ASSERT_TRUE(ReadBytes(folder / "in+") == ConvertedLiterally(input));
        }
    }
}

// clang-format off
const TMotifCase kRefillCases[] = {
    {"RunOfSpaces", "x         y"},
    {"HashSpacesSlash", "#    /"},
    {"HashFiveSpacesSlash", "#     /"},
    {"SemicolonsSlash", ";;/"},
    {"LineEnd", "\r\n#  ;/"},
    {"LoneCarriageReturns", "a;\r/ \r\r  b"},
    {"Nul", "ab\0 #;/\r\r\n"s},
    {"LeadRunsChinese", "\x81\x81\x81 ;/\x81\x81\x81\x81 ;/\x81#/", kChineseLeadBytes},
    {"LeadRunsJapanese", "\xE0\x81\x9F  ;/\xE0\x81\x9F\xFC  ;/", kJapaneseLeadBytes},
    {"LeadByteThenLoneCarriageReturn", "\x81\r ;/", kChineseLeadBytes},
};
INSTANTIATE_TEST_SUITE_P(Kernels, RewriteKernelAcrossRefills,
    testing::Combine(testing::ValuesIn(TestedRewriteKernels()), testing::ValuesIn(kRefillCases)),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).Name) + "_" + KernelTestName(std::get<0>(info.param));
    });
// clang-format on

class RewriteKernelOnLongLines : public testing::TestWithParam<TRewriteKernel> {};

// Random lines of up to a few read-aheads, with lead bytes and the rare bytes among them: the
// refills and the output's room fall anywhere in them.
TEST_P(RewriteKernelOnLongLines, WritesWhatTheRulesGive)
{
    const TRewriteKernel& kernel = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    for (const auto& leadBytes : {kChineseLeadBytes, kJapaneseLeadBytes}) {
        TLeadBytesGuard leadByteGuard(leadBytes);
        TTempFolder folder;
        std::mt19937 random(static_cast<unsigned>(leadBytes.size()));
        const std::string common = "     ##;;//xyz\x81\xE0\xA0";
        const std::string rare = "\r\0"s;
        std::string input;
        while (input.size() < 600000) {
            std::string line(random() % 200000, ' ');
            for (char& byte : line)
                byte = random() % 20000 == 0 ? rare[random() % rare.size()] : common[random() % common.size()];
            input += line + (random() % 2 == 0 ? "\r\n" : "\n");
        }
        WriteBytes(folder / "in", input);
        ASSERT_EQ(RunConversion(folder / "in", kernel), "");
        EXPECT_TRUE(ReadBytes(folder / "in+") == ConvertedLiterally(input));
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RewriteKernelOnLongLines, testing::ValuesIn(TestedRewriteKernels()),
                         [](const auto& info) { return KernelTestName(info.param); });

}  // namespace
