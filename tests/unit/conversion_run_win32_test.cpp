// The conversion run of the Windows build on a chosen name that only the wide calls reach; with
// the standard input that a parent program hands over, each in a process of its own: read again
// from where it stood on a retry or refused where it cannot go back, shared like a named file,
// never emptied as the output; and the lead bytes that the locale gives the rewriting (run by
// CTest, see CMakeLists.txt).

#include "child_process_win32.h"
#include "platform/files/system_file.h"
#include "platform/text/lead_bytes.h"
#include "test_support_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The output is the chosen name with "+" appended, in the same folder, whatever the name holds
// and however long it is.
TEST(ChosenNameConversion, OfALongNameOutsideTheCodePageWritesItsPlusName)
{
    TTempFolder folder;
    const std::string chosen = PathLongerThanMaxPath(folder, "Αρχείο ფაილი 😀.txt");
    WriteNamed(chosen, "a  b\n# c\n");
    EXPECT_EQ(RunConversion(chosen), "");
    EXPECT_EQ(ReadNamed(chosen + "+"), "a b\r\n\r\n;c\r\n\r\n");
    EXPECT_EQ(ReadNamed(chosen), "a  b\n# c\n");
}

// Converts standard input twice, as a user who tries again does, and writes what each run
// reported into "runs", one line each ("" for success).
CHILD_ROUTINE(ConvertStandardInputTwice)
{
    const std::string first = RunConversion("");
    const std::string second = RunConversion("");
    WriteBytes("runs", first + "\n" + second + "\n");
    return 0;
}

class StandardInputConversion : public testing::Test {
protected:
    std::string Runs() { return ReadBytes(folder / "runs"); }

    TTempFolder folder;
    TChildStart start{folder.Path()};
};

// Every use reads from where the stream stood when the program met it; without going back, the
// second run would find the input at its end and write an empty result.
TEST_F(StandardInputConversion, AFileIsReadWholeAgainByTheNextRun)
{
    const std::string input = ManyLines();
    const std::string expected = ConvertedUndisturbed(folder, input);
    WriteBytes(folder / "stdin", "ignored\n" + input);
    start.Input = TChildInput::File;
    start.InputFile = folder / "stdin";
    start.InputOffset = 8;
    ASSERT_EQ(RunChild("ConvertStandardInputTwice", start), 0);
    EXPECT_EQ(Runs(), "\n\n");
    EXPECT_TRUE(ReadBytes(folder / "+") == expected);
}

// A pipe cannot go back: the next run fails at its first read, and "+" holds nothing that looks
// like a whole result.
TEST_F(StandardInputConversion, APipeThatWasReadFailsAtOnceOnTheNextRun)
{
    start.Input = TChildInput::Pipe;
    start.PipeBytes = ManyLines();
    ASSERT_EQ(RunChild("ConvertStandardInputTwice", start), 0);
    EXPECT_EQ(Runs(), "\nI/O error 132\n");
    EXPECT_EQ(ReadBytes(folder / "+"), "");
}

// Regression: started as "zamena < +", the run emptied "+", its own input, and succeeded.
TEST_F(StandardInputConversion, StandardInputThatIsTheOutputIsLeftAlone)
{
    WriteBytes(folder / "+", "precious\n");
    start.Input = TChildInput::File;
    start.InputFile = folder / "+";
    ASSERT_EQ(RunChild("ConvertStandardInputTwice", start), 0);
    EXPECT_EQ(Runs(), "I/O error 32\nI/O error 32\n");
    EXPECT_EQ(ReadBytes(folder / "+"), "precious\n");
}

// Regression: a program started without a standard input (from a shortcut, say) made an empty
// "+" in its current folder, which may be its installation folder, before its first read failed.
TEST_F(StandardInputConversion, NoStandardInputFailsBeforeAnyOutputIsMade)
{
    start.Input = TChildInput::None;
    ASSERT_EQ(RunChild("ConvertStandardInputTwice", start), 0);
    EXPECT_EQ(Runs(), "I/O error 6\nI/O error 6\n");
    EXPECT_FALSE(Exists(folder / "+"));
}

// Standard input that is a regular file is shared like a named file: one that somebody holds
// for writing is refused before any output is made.
TEST_F(StandardInputConversion, AFileHeldForWritingElsewhereIsRefused)
{
    WriteBytes(folder / "stdin", "text\n");
    const HANDLE writer = CreateFileA((folder / "stdin").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    start.Input = TChildInput::File;
    start.InputFile = folder / "stdin";
    const int code = RunChild("ConvertStandardInputTwice", start);
    CloseHandle(writer);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(Runs(), "I/O error 32\nI/O error 32\n");
    EXPECT_FALSE(Exists(folder / "+"));
}

// While standard input is in use nobody may open it for writing; once it is closed they may.
CHILD_ROUTINE(WriteStandardInputWhileInUse)
{
    THandle input = nullptr;
    if (OpenStandardFile(TFileAccess::Read, input) != 0)
        return 1;
    const auto openForWriting = [] {
        return CreateFileA("stdin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE refused = openForWriting();
    if (refused != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
        return 2;
    CloseSystemFile(input);
    const HANDLE allowed = openForWriting();
    if (allowed == INVALID_HANDLE_VALUE)
        return 3;
    CloseHandle(allowed);
    return 0;
}

TEST_F(StandardInputConversion, AFileInUseCannotBeOpenedForWriting)
{
    WriteBytes(folder / "stdin", "text\n");
    start.Input = TChildInput::File;
    start.InputFile = folder / "stdin";
    EXPECT_EQ(RunChild("WriteStandardInputWhileInUse", start), 0);
}

// The lead bytes read from the locale against ZAMENA_EXPECTED_LEAD_BYTES ("81-9F E0-FC", or
// empty for none). CTest starts this routine under Wine with a Linux locale name in LC_ALL, from
// which Wine takes the code page when the program starts (a child started from here would keep
// this program's).
CHILD_ROUTINE(LeadBytesAreTheExpectedOnes)
{
    char ranges[256] = "";
    if (GetEnvironmentVariableA("ZAMENA_EXPECTED_LEAD_BYTES", ranges, sizeof ranges) >= sizeof ranges)
        return 2;
    TLeadByteSet expected;
    unsigned first = 0;
    unsigned last = 0;
    int used = 0;
    for (const char* range = ranges; std::sscanf(range, "%x-%x%n", &first, &last, &used) == 2; range += used) {
        for (unsigned byte = first; byte <= last; ++byte)
            expected.set(byte);
    }
    ReadLeadBytesFromLocale();
    if (LeadBytes() == expected)
        return 0;
    std::printf("code page %u, lead bytes %s, expected %s\n", GetACP(), LeadBytes().to_string().c_str(),
                expected.to_string().c_str());
    return 1;
}

}  // namespace
