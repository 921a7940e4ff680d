// The direct route's rewrite kernels on named files, each held to the rules applied literally:
// a kernel the processor lacks is skipped with the reason. The cases sit where a block kernel
// can go wrong: runs of spaces and the "#", ";" and "/" of a rule across the 64-byte chunks,
// lines ending at a chunk's end, CR LF split between chunks, runs longer than a chunk, lines it
// must leave to the line-by-line rewrite (lead bytes, a lone CR, a NUL) and the output's room.

#include "conversion/rewrite_kernel.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace std::string_literals;

namespace {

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
    TRewriteKernelGuard guard(kernel);
    if (!guard.Available())
        GTEST_SKIP() << guard.SkipReason();
    TLeadBytesGuard leadBytes(motif.LeadBytes);
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        const std::string input = MotifAtEveryPlace(motif.Motif, lineEnd);
        WriteBytes(folder / "in", input);
        ASSERT_EQ(RunConversion(folder / "in"), "");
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
    // Lines with bytes above 127 under a lead-byte set leave the block kernel.
    {"ChineseLeadBytes", "\x81#  x \xB0\xA1 #  ;/ \x81\x20\x20 y", kChineseLeadBytes},
    {"JapaneseLeadBytes", "\x82\xA0#  \xE0;/\x81", kJapaneseLeadBytes},
    {"LeadBytesSetButNoneInTheLine", "#  a;/b    c", kChineseLeadBytes},
    {"LeadByteAtTheLineEnd", "#  a\x81", kJapaneseLeadBytes},
    // Lines that go through the record's operations.
    {"LoneCarriageReturn", "#  a\rb ;/"},
    {"LoneCarriageReturnsAlone", "\r\r"},
    {"Nul", "#  a\0b ;/"s},
};
INSTANTIATE_TEST_SUITE_P(Kernels, RewriteKernelOnMotifs,
    testing::Combine(testing::ValuesIn(kRewriteKernels), testing::ValuesIn(kMotifCases)),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).Name) + "_" + KernelTestName(std::get<0>(info.param));
    });
// clang-format on

class RewriteKernelOnRandomFiles : public testing::TestWithParam<TRewriteKernel> {};

// Many random lines across read-aheads and the output's room: the room runs short at every place
// of a line, and the lines with lead bytes, a lone CR or a NUL come between the plain ones.
TEST_P(RewriteKernelOnRandomFiles, WritesWhatTheRulesGive)
{
    TRewriteKernelGuard guard(GetParam());
    if (!guard.Available())
        GTEST_SKIP() << guard.SkipReason();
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
        ASSERT_EQ(RunConversion(folder / "in"), "");
        EXPECT_TRUE(ReadBytes(folder / "in+") == ConvertedLiterally(input));
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RewriteKernelOnRandomFiles, testing::ValuesIn(kRewriteKernels),
                         [](const auto& info) { return KernelTestName(info.param); });

}  // namespace
