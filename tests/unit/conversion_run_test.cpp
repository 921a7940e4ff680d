// The conversion run end to end on real files: the bytes it writes for each kind of input, read
// from a named file and from standard input, and what each failure reports and leaves on disk.

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "conversion/io_error.h"
#include "platform/exceptions/exceptions.h"
#include "platform/files/system_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

using namespace std::string_literals;

namespace {

// The message of the failure that the run raised, or "" when it succeeded.
std::string RunConversion(const std::string& chosen)
{
    ChosenFileName = chosen;
    try {
        ConvertChosenFile();
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return "";
}

struct TConversionCase {
    const char* Name;
    std::string Input;
    std::string Output;
};

const TConversionCase kConversionCases[] = {
    {"EmptyInput", "", "\r\n"},
    {"NoFinalLineEnd", "abc", "abc\r\n\r\n"},
    {"FinalCrLfStartsNoLine", "abc\r\n", "abc\r\n\r\n"},
    {"EmptySecondLine", "abc\r\n\r\n", "abc\r\n\r\n\r\n"},
    {"LfLineEnds", "a\nb\n", "a\r\n\r\nb\r\n\r\n"},
    {"LoneCrDropped", "a\rb", "ab\r\n\r\n"},
    {"NulCutsTheLine", "ab\0cd\nx"s, "ab\r\n\r\nx\r\n\r\n"},
    {"NulLedLineIsEmpty", "\0x\ny"s, "\r\ny\r\n\r\n"},
    {"ByteTwentySixEndsTheInput", "a\nb\x1A" "c\nd", "a\r\n\r\nb\r\n\r\n"},
    {"ByteTwentySixAfterALineEnd", "a\n\x1A" "b", "a\r\n\r\n"},
    {"CrLfAcrossTheBlockBoundary", std::string(127, 'x') + "\r\n#y",
     std::string(127, 'x') + "\r\n\r\n;y\r\n\r\n"},
    {"RunsOfSpaces", "a         b\n    \n", "a   b\r\n\r\n \r\n\r\n"},
    {"CommentsAndPaths", "# key = value\n#  x ;/usr\n;; /a;/b\n",
     ";key = value\r\n\r\n;x /usr\r\n\r\n;; /a/b\r\n\r\n"},
    {"HighBytesPassUnchanged", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\r\n\r\n"},
};

class ConversionOutput : public testing::TestWithParam<TConversionCase> {
protected:
    TTempFolder folder;
};

TEST_P(ConversionOutput, FromANamedFile)
{
    WriteBytes(folder / "in.txt", GetParam().Input);
    WriteBytes(folder / "in.txt+", "old output, emptied without a question");
    EXPECT_EQ(RunConversion(folder / "in.txt"), "");
    EXPECT_EQ(ReadBytes(folder / "in.txt+"), GetParam().Output);
    EXPECT_EQ(ReadBytes(folder / "in.txt"), GetParam().Input);
}

// No file chosen: standard input into the file "+" of the current folder.
TEST_P(ConversionOutput, FromStandardInput)
{
    WriteBytes(folder / "stdin", GetParam().Input);
    const int status = RunInChild(folder.Path(), folder / "stdin", [] { return RunConversion("").empty() ? 0 : 1; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(folder / "+"), GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ConversionOutput, testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return info.param.Name; });

TEST(ConversionWithLeadBytes, LeavesSecondBytesAlone)
{
    TTempFolder folder;
    WriteBytes(folder / "in", "\x81##\n\x81  \n\x81;/\n");
    TLeadBytesGuard guard({0x81});
    EXPECT_EQ(RunConversion(folder / "in"), "");
    EXPECT_EQ(ReadBytes(folder / "in+"), "\x81#;\r\n\r\n\x81  \r\n\r\n\x81;/\r\n\r\n");
}

// Many lines of every length across many blocks and gathered writes.
TEST(ConversionOfALargeFile, MatchesTheRulesLineByLine)
{
    TTempFolder folder;
    std::mt19937 random(7);
    const std::string alphabet = "  # ; / key=value\t";
    std::string input;
    std::string expected;
    for (int index = 0; index < 40000; ++index) {
        std::string line(random() % 90, ' ');
        for (char& byte : line)
            byte = alphabet[random() % alphabet.size()];
        input += line + (index % 3 == 0 ? "\r\n" : "\n");
        expected += RewrittenLiterally(line) + "\r\n";
    }
    WriteBytes(folder / "big", input);
    EXPECT_EQ(RunConversion(folder / "big"), "");
    EXPECT_TRUE(ReadBytes(folder / "big+") == expected);
}

class ConversionFailure : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(PendingIoError, 0) << "nothing of a failure may carry over"; }

    // The output name must be free again after a failed run: the run let go of it.
    void ExpectNotHeld(const std::string& name)
    {
        THandle handle = nullptr;
        EXPECT_EQ(OpenSystemFile(name, TFileAccess::Write, handle), 0) << name << " is still held";
        if (handle)
            CloseSystemFile(handle);
    }

    TTempFolder folder;
};

TEST_F(ConversionFailure, MissingFileCreatesNoOutput)
{
    EXPECT_EQ(RunConversion(folder / "missing"), "File not found");
    EXPECT_FALSE(Exists(folder / "missing+"));
}

TEST_F(ConversionFailure, MissingFileLeavesAnExistingOutputAlone)
{
    WriteBytes(folder / "missing+", "keep");
    EXPECT_EQ(RunConversion(folder / "missing"), "File not found");
    EXPECT_EQ(ReadBytes(folder / "missing+"), "keep");
}

TEST_F(ConversionFailure, MissingFolder)
{
    EXPECT_EQ(RunConversion(folder / "no/such/file"), "Invalid filename");
}

TEST_F(ConversionFailure, FolderChosen)
{
    EXPECT_EQ(RunConversion(folder.Path()), "File access denied");
}

TEST_F(ConversionFailure, OutputOnAReadOnlyFileSystem)
{
    TScratchMount mount("size=64k");
    if (!mount.Mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs";
    WriteBytes(mount / "in", "text\n");
    ASSERT_TRUE(mount.Remount("size=64k", true));
    EXPECT_EQ(RunConversion(mount / "in"), "File access denied");
    EXPECT_FALSE(Exists(mount / "in+"));
}

// An output name that reaches the input must never empty the input.
TEST_F(ConversionFailure, OutputLinkedToTheInputLeavesTheInputUnchanged)
{
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        WriteBytes(folder / "in", "precious\n");
        std::filesystem::remove(folder / "in+");
        if (hardLink)
            std::filesystem::create_hard_link(folder / "in", folder / "in+");
        else
            std::filesystem::create_symlink(folder / "in", folder / "in+");
        EXPECT_EQ(RunConversion(folder / "in"), "I/O error 32");
        EXPECT_EQ(ReadBytes(folder / "in"), "precious\n");
    }
}

TEST_F(ConversionFailure, WriteRefusedByTheDevice)
{
    WriteBytes(folder / "in", std::string(1000, 'w'));
    std::filesystem::create_symlink("/dev/full", folder / "in+");
    EXPECT_EQ(RunConversion(folder / "in"), "I/O error 112");
}

TEST_F(ConversionFailure, ReadRefusedByTheDevice)
{
    std::filesystem::create_symlink("/proc/self/mem", folder / "in");
    EXPECT_EQ(RunConversion(folder / "in"), "I/O error 1117");
    EXPECT_EQ(ReadBytes(folder / "in+"), "");
    ExpectNotHeld(folder / "in+");
}

// Regression: with standard input closed at start, the next file opened took its descriptor and
// was read as the input.
TEST_F(ConversionFailure, ClosedStandardInput)
{
    WriteBytes(folder / "unrelated", "not the input\n");
    const int status = RunInChild(folder.Path(), "", [&] {
        HoldStandardStreams();
        THandle unrelated = nullptr;
        if (OpenSystemFile(folder / "unrelated", TFileAccess::Read, unrelated) != 0)
            return 2;
        return RunConversion("") == "I/O error 6" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(folder / "+"), "");
}

// Regression: a failed run used to keep its files open, so the same file could not be converted
// again until the program was restarted (a sharing violation on the output).
TEST_F(ConversionFailure, RetryOfTheSameFileAfterAFullDiskSucceeds)
{
    TScratchMount mount("size=128k");
    if (!mount.Mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs";
    std::string input;
    for (int index = 0; index < 3000; ++index)
        input += "# line " + std::to_string(index) + "  with  spaces\n";
    WriteBytes(folder / "expected-in", input);
    ASSERT_EQ(RunConversion(folder / "expected-in"), "");
    const std::string expected = ReadBytes(folder / "expected-in+");
    ASSERT_GT(input.size() + expected.size(), 128u * 1024) << "the output must not fit beside the input";

    WriteBytes(mount / "in", input);
    EXPECT_EQ(RunConversion(mount / "in"), "I/O error 112");
    const std::string partial = ReadBytes(mount / "in+");
    EXPECT_EQ(partial.size() % 128, 0u) << "only whole blocks stay on disk";
    EXPECT_EQ(partial, expected.substr(0, partial.size()));
    EXPECT_EQ(ReadBytes(mount / "in"), input);

    ASSERT_TRUE(mount.Remount("size=1m", false));
    EXPECT_EQ(RunConversion(mount / "in"), "");
    EXPECT_TRUE(ReadBytes(mount / "in+") == expected);
}

} // namespace
