// The conversion run end to end on real files: the bytes it writes for each kind of input, read
// from a named file and from standard input, and what each failure reports and leaves on disk.
// The cases that need what only POSIX has (forked children, FIFOs, locks, mounts, limits,
// permission bits) are built for POSIX alone; conversion_run_win32_test.cpp has Windows' own.

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"
#include "platform/files/io_error.h"
#include "platform/files/system_file.h"
#include "test_support.h"
#include "tests/support/literal_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#ifdef _WIN32
#include "child_process_win32.h"
#else
#include "test_support_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace std::string_literals;

namespace {

// Compares whole files' bytes. GoogleTest's own message for two strings that differ is a diff of
// their lines, which for the larger cases here (a hundred thousand lines) takes tens of GiB and
// ends the test run; this one says where they part.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    const size_t at = static_cast<size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
    const size_t from = at > 32 ? at - 32 : 0;
    return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, the first different one at " << at << ": from byte " << from
                                       << ", " << Escaped(actual.substr(from, 64)) << " where "
                                       << Escaped(expected.substr(from, 64)) << " was expected";
}

struct TConversionCase {
    const char* Name;
    std::string Input;
    std::string Output;
};

// Lines of 127 bytes and their LF, so that 512 of them fill one 64 KiB read-ahead block exactly;
// no rule touches them.
std::string WholeBlocks(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::string(127, 'x') + "\n";
    return text;
}

std::string WholeBlocksConverted(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::string(127, 'x') + "\r\n\r\n";
    return text;
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A named regular file, a named pipe and standard input, whatever is behind it, are read through
// their read-ahead, and a named regular file is written through its gather area; a block device
// and a named pipe written have no direct access. Each case runs from a named file, from
// standard input redirected from a file (also one that stands past its start), from a pipe, from
// a named pipe and from a block device, and into a named pipe. The later cases sit where the
// direct pass reads the next read-ahead or fills the output's room.
const TConversionCase kConversionCases[] = {
    {"EmptyInput", "", "\r\n"},
    {"NoFinalLineEnd", "abc", "abc\r\n\r\n"},
    {"FinalCrLfStartsNoLine", "abc\r\n", "abc\r\n\r\n"},
    {"EmptySecondLine", "abc\r\n\r\n", "abc\r\n\r\n\r\n"},
    {"LfLineEnds", "a\nb\n", "a\r\n\r\nb\r\n\r\n"},
    {"LoneCrDropped", "a\rb", "ab\r\n\r\n"},
    {"NulCutsTheLine", "ab\0cd\nx"s, "ab\r\n\r\nx\r\n\r\n"},
    {"NulLedLineIsEmpty", "\0x\ny"s, "\r\ny\r\n\r\n"},
    {"ByteTwentySixEndsTheInput",
     "a\nb\x1A"
     "c\nd",
     "a\r\n\r\nb\r\n\r\n"},
    {"ByteTwentySixAfterALineEnd",
     "a\n\x1A"
     "b",
     "a\r\n\r\n"},
    {"CrLfAcrossTheBlockBoundary", std::string(127, 'x') + "\r\n#y", std::string(127, 'x') + "\r\n\r\n;y\r\n\r\n"},
    {"RunsOfSpaces", "a         b\n    \n", "a   b\r\n\r\n \r\n\r\n"},
    {"CommentsAndPaths", "# key = value\n#  x ;/usr\n;; /a;/b\n", ";key = value\r\n\r\n;x /usr\r\n\r\n;; /a/b\r\n\r\n"},
    {"HighBytesPassUnchanged", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\r\n\r\n"},
    {"LoneCrNulAndEmptyLinesAmongOthers", "a\n\nb\rc\nd\0e\r\n#f\n\r\n"s,
     "a\r\n\r\n\r\nbc\r\n\r\nd\r\n\r\n;f\r\n\r\n\r\n"},
    {"LineEndsWithTheReadAhead", WholeBlocks(512) + "#z", WholeBlocksConverted(512) + ";z\r\n\r\n"},
    {"CrLfAcrossTheReadAhead", WholeBlocks(511) + std::string(127, 'y') + "\r\n#z\n",
     WholeBlocksConverted(511) + std::string(127, 'y') + "\r\n\r\n;z\r\n\r\n"},
    {"LineAcrossTheReadAhead", WholeBlocks(511) + std::string(200, 'y') + "\n#z\n",
     WholeBlocksConverted(511) + std::string(200, 'y') + "\r\n\r\n;z\r\n\r\n"},
    {"ByteTwentySixOpensTheNextReadAhead",
     WholeBlocks(512) + "\x1A"
                        "more\n",
     WholeBlocksConverted(512)},
    {"LineLongerThanTheDirectRoom", "#a\n" + std::string(40000, 'y') + "\n#b\n",
     ";a\r\n\r\n" + std::string(40000, 'y') + "\r\n\r\n;b\r\n\r\n"},
    // Short lines make several times their size: a read-ahead's lines fill the output's room
    // many times over.
    {"ShortLinesOutgrowTheDirectRoom", Repeated("#\n", 40000) + Repeated("\n", 70000),
     Repeated(";\r\n\r\n", 40000) + Repeated("\r\n", 70000)},
    {"InputEndsWithTheReadAhead", WholeBlocks(512), WholeBlocksConverted(512)},
    {"InputEndsWithTheSecondReadAhead", WholeBlocks(1024), WholeBlocksConverted(1024)},
    {"ByteTwentySixInTheMiddleOfTheReadAhead",
     WholeBlocks(300) +
         "#a\x1A"
         "b\n" +
         WholeBlocks(300),
     WholeBlocksConverted(300) + ";a\r\n\r\n"},
};

void PrintTo(const TConversionCase& c, std::ostream* out)
{
    *out << c.Name << ": " << Escaped(c.Input) << " -> " << Escaped(c.Output);
}

class ConversionOutput : public testing::TestWithParam<TConversionCase> {
protected:
    TTempFolder folder;
};

// Each rewrite kernel of the table; one the processor lacks is skipped.
class ConversionOutputOnEachKernel : public testing::TestWithParam<std::tuple<TRewriteKernel, TConversionCase>> {
protected:
    TTempFolder folder;
};

TEST_P(ConversionOutputOnEachKernel, FromANamedFile)
{
    const auto& [kernel, c] = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    WriteBytes(folder / "in.txt", c.Input);
    WriteBytes(folder / "in.txt+", "old output, emptied without a question");
    EXPECT_EQ(RunConversion(folder / "in.txt", kernel), "");
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "in.txt+"), c.Output));
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "in.txt"), c.Input));
}

// No file chosen: standard input into the file "+" of the current folder.
TEST_P(ConversionOutput, FromStandardInput)
{
    WriteBytes(folder / "stdin", GetParam().Input);
    EXPECT_EQ(ConvertStandardInputInChild(folder.Path(), folder / "stdin"), 0);
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "+"), GetParam().Output));
}

#ifndef _WIN32
// Standard input stands past the start of its file when the program meets it: the run converts
// from there, and a second run converts the same bytes again.
TEST_P(ConversionOutput, FromStandardInputPastItsStart)
{
    const std::string skipped = "skipped\n# by the parent  \n";
    WriteBytes(folder / "stdin", skipped + GetParam().Input);
    const int status = RunInChild(folder.Path(), folder / "stdin", [&] {
        std::string taken(skipped.size(), '\0');
        if (read(STDIN_FILENO, taken.data(), taken.size()) != static_cast<ssize_t>(taken.size()))
            return 1;
        if (!RunConversion("").empty() || ReadBytes("+") != GetParam().Output)
            return 2;
        if (!RunConversion("").empty() || ReadBytes("+") != GetParam().Output)
            return 3;
        return 0;
    });
    EXPECT_EQ(status, 0) << "2: the first run, 3: the second";
}

// A pipe's writer hands over the input in pieces of odd sizes, so that line ends, CR LF pairs
// and byte 26 meet the ends of what each read brings; once read, the pipe cannot be read again.
TEST_P(ConversionOutput, FromAPipeInOddPieces)
{
    const std::string& input = GetParam().Input;
    const int status = RunInChild(folder.Path(), "", [&] {
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) != STDIN_FILENO)
            return 1;
        if (ends[0] != STDIN_FILENO)  // standard input was closed: the pipe may have taken its place
            close(ends[0]);
        const pid_t writer = fork();
        if (writer == 0) {
            close(STDIN_FILENO);  // the reader alone holds the read end
            static constexpr size_t kPieces[] = {1, 7, 2, 127, 3, 4093, 61, 129, 65537, 5};
            for (size_t at = 0, piece = 0; at < input.size(); ++piece) {
                const size_t size = std::min(kPieces[piece % std::size(kPieces)], input.size() - at);
                if (write(ends[1], input.data() + at, size) != static_cast<ssize_t>(size))
                    _exit(1);
                at += size;
                sched_yield();
            }
            _exit(0);
        }
        close(ends[1]);
        if (writer < 0)
            return 2;
        const std::string first = RunConversion("");
        const std::string output = ReadBytes("+");
        // Once read, the pipe cannot be read again: the next run fails before it reads a byte.
        const std::string second = RunConversion("");
        // A run that stopped at a byte 26 left the rest in the pipe: the writer ends once no
        // reader is left.
        if (dup2(open("/dev/null", O_RDONLY), STDIN_FILENO) != STDIN_FILENO)
            return 3;
        waitpid(writer, nullptr, 0);
        if (!first.empty() || output != GetParam().Output)
            return 4;
        if (!input.empty() && second != "I/O error 132")
            return 5;
        return 0;
    });
    EXPECT_EQ(status, 0) << "4: the output differs, 5: a second run did not fail with 132";
}

// A named pipe read has direct access through its read-ahead, as standard input's pipe has. Its
// writer holds it before the run opens it and hands the input over in odd pieces. The cases of an
// empty input are left out: a FIFO whose writer has come and gone without a byte is one that
// nobody writes (OpenFifoRefusals).
class ConversionFromANamedPipe : public ConversionOutput {};

TEST_P(ConversionFromANamedPipe, GivesTheSameBytes)
{
    const std::string& input = GetParam().Input;
    ASSERT_EQ(mkfifo((folder / "in").c_str(), 0600), 0);
    const int holder = open((folder / "in").c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    // A FIFO's bytes go with its last descriptor: a reading end kept until the run has ended
    // holds them for it should the writer be done and gone before the run opens the FIFO.
    const int keeper = open((folder / "in").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    const pid_t writer = fork();
    if (writer == 0) {
        static constexpr size_t kPieces[] = {1, 7, 2, 127, 3, 4093, 61, 129, 65537, 5};
        for (size_t at = 0, piece = 0; at < input.size(); ++piece) {
            const size_t size = std::min(kPieces[piece % std::size(kPieces)], input.size() - at);
            if (write(holder, input.data() + at, size) != static_cast<ssize_t>(size))
                _exit(1);
            at += size;
            sched_yield();
        }
        _exit(0);
    }
    close(holder);
    ASSERT_GT(writer, 0);
    EXPECT_EQ(RunConversion(folder / "in"), "");
    close(keeper);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "in+"), GetParam().Output));
}

// A block device has no direct access: the run reads it through the record's own buffer, a
// block at a time. The device holds the input, then a byte 26 that ends it, padded to whole
// sectors.
TEST_P(ConversionOutput, FromABlockDevice)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to attach a loop device";
    std::string image = GetParam().Input;
    if (image.size() % 512 != 0)
        image += '\x1A';
    image.resize((image.size() + 511) / 512 * 512, '\0');
    WriteBytes(folder / "image", image);
    FILE* attach = popen(("losetup -f -r --show " + folder / "image" + " 2>/dev/null").c_str(), "r");
    char device[64] = {};
    const bool attached = attach && fgets(device, sizeof device, attach) && pclose(attach) == 0;
    ASSERT_TRUE(attached) << "root could not attach a loop device";
    const std::string path = std::string(device, strcspn(device, "\n"));
    std::filesystem::create_symlink(path, folder / "in");
    EXPECT_EQ(RunConversion(folder / "in"), "");
    EXPECT_EQ(system(("losetup -d " + path).c_str()), 0);
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "in+"), GetParam().Output));
}

// An output that is a named pipe has no direct access: the pass hands the lines to its record,
// and the pipe's reader gets the same bytes.
TEST_P(ConversionOutput, IntoANamedPipe)
{
    WriteBytes(folder / "in", GetParam().Input);
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "fifo", folder / "in+");
    const int status = RunInChild(folder.Path(), "", [&] {
        // The reader is there before the run opens the pipe, and reads while it writes.
        const int reader = open((folder / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0)
            return 1;
        const pid_t readerProcess = fork();
        if (readerProcess == 0) {
            std::string got;
            char buffer[4096];
            // No byte and no writer before the run opens the pipe reads as its end too: the
            // reader waits until bytes come or the writer has come and gone.
            for (pollfd ready{reader, POLLIN, 0}; poll(&ready, 1, -1) >= 0;) {
                const ssize_t count = read(reader, buffer, sizeof buffer);
                if (count == 0)
                    break;
                if (count > 0)
                    got.append(buffer, static_cast<size_t>(count));
            }
            WriteBytes(folder / "got", got);
            _exit(0);
        }
        close(reader);
        if (readerProcess < 0)
            return 2;
        const std::string failure = RunConversion(folder / "in");
        if (!failure.empty())
            kill(readerProcess, SIGKILL);  // the pipe may never have had a writer
        waitpid(readerProcess, nullptr, 0);
        if (!failure.empty())
            return 3;
        return ReadBytes(folder / "got") == GetParam().Output ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << "3: the run failed, 4: the output differs";
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "in"), GetParam().Input));
}
#else
// Converts standard input twice and keeps what each run reported ("runs", a line each) and what
// the first one wrote ("first+").
CHILD_ROUTINE(ConvertStandardInputTwiceKeepingTheFirst)
{
    const std::string first = RunConversion("");
    WriteBytes("first+", ReadBytes("+"));
    const std::string second = RunConversion("");
    WriteBytes("runs", first + "\n" + second + "\n");
    return 0;
}

// Standard input stands past the start of its file when the program meets it: the run converts
// from there, and a second run converts the same bytes again.
TEST_P(ConversionOutput, FromStandardInputPastItsStart)
{
    const std::string skipped = "skipped\n# by the parent  \n";
    WriteBytes(folder / "stdin", skipped + GetParam().Input);
    TChildStart start(folder.Path());
    start.Input = TChildInput::File;
    start.InputFile = folder / "stdin";
    start.InputOffset = static_cast<std::int64_t>(skipped.size());
    ASSERT_EQ(RunChild("ConvertStandardInputTwiceKeepingTheFirst", start), 0);
    EXPECT_EQ(ReadBytes(folder / "runs"), "\n\n");
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "first+"), GetParam().Output));
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "+"), GetParam().Output));
}

// A pipe whose writer has finished: converted once, and the next run fails before it reads.
TEST_P(ConversionOutput, FromAPipe)
{
    const std::string& input = GetParam().Input;
    if (input.size() > 64 * 1024)
        GTEST_SKIP() << "the test's pipe holds 64 KiB";
    TChildStart start(folder.Path());
    start.Input = TChildInput::Pipe;
    start.PipeBytes = input;
    ASSERT_EQ(RunChild("ConvertStandardInputTwiceKeepingTheFirst", start), 0);
    EXPECT_EQ(ReadBytes(folder / "runs"), input.empty() ? "\n\n" : "\nI/O error 132\n");
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "first+"), GetParam().Output));
}
#endif

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, ConversionOutput, testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return info.param.Name; });
#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(Inputs, ConversionFromANamedPipe,
    testing::ValuesIn([] {
        std::vector<TConversionCase> cases;
        std::copy_if(std::begin(kConversionCases), std::end(kConversionCases), std::back_inserter(cases),
                     [](const TConversionCase& c) { return !c.Input.empty(); });
        return cases;
    }()),
    [](const auto& info) { return info.param.Name; });
#endif
INSTANTIATE_TEST_SUITE_P(Inputs, ConversionOutputOnEachKernel,
    testing::Combine(testing::ValuesIn(TestedRewriteKernels()), testing::ValuesIn(kConversionCases)),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).Name) + "_" + KernelTestName(std::get<0>(info.param));
    });
// clang-format on

class ConversionWithLeadBytes : public testing::TestWithParam<TRewriteKernel> {};

TEST_P(ConversionWithLeadBytes, LeavesSecondBytesAlone)
{
    const TRewriteKernel& kernel = GetParam();
    if (!kernel.Available())
        GTEST_SKIP() << LacksKernel(kernel);
    TTempFolder folder;
    WriteBytes(folder / "in", "\x81##\n\x81  \n\x81;/\n");
    TLeadBytesGuard guard({0x81});
    EXPECT_EQ(RunConversion(folder / "in", kernel), "");
    EXPECT_EQ(ReadBytes(folder / "in+"), "\x81#;\r\n\r\n\x81  \r\n\r\n\x81;/\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kernels, ConversionWithLeadBytes, testing::ValuesIn(TestedRewriteKernels()),
                         [](const auto& info) { return KernelTestName(info.param); });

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

TEST_F(ConversionFailure, MissingFolder) { EXPECT_EQ(RunConversion(folder / "no/such/file"), "Invalid filename"); }

TEST_F(ConversionFailure, FolderChosen) { EXPECT_EQ(RunConversion(folder.Path()), "File access denied"); }

// An output name that reaches the input must never empty the input.
TEST_F(ConversionFailure, OutputLinkedToTheInputLeavesTheInputUnchanged)
{
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        WriteBytes(folder / "in", "precious\n");
        std::filesystem::remove(folder / "in+");
        if (hardLink) {
            std::filesystem::create_hard_link(folder / "in", folder / "in+");
        } else if (!MakeSymbolicLink(folder / "in", folder / "in+")) {
            std::cout << "no symbolic link that opening follows on this system\n";
            continue;
        }
        EXPECT_EQ(RunConversion(folder / "in"), "I/O error 32");
        EXPECT_EQ(ReadBytes(folder / "in"), "precious\n");
    }
}

#ifndef _WIN32

TEST_F(ConversionFailure, OutputOnAReadOnlyFileSystem)
{
    TScratchMount mount("size=64k");
    if (const std::string why = TScratchMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount a tmpfs";
    WriteBytes(mount / "in", "text\n");
    ASSERT_TRUE(mount.Remount("size=64k", true));
    EXPECT_EQ(RunConversion(mount / "in"), "File access denied");
    EXPECT_FALSE(Exists(mount / "in+"));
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

// Regression: a standard input that can give no input at all made the run create an empty "+"
// before its first read failed. It fails at the open now, with the code of that read, and no
// "+" is made; a stream that fails only later (a pipe already read) keeps its order. Regression
// too: with standard input closed at start, the next file opened took its descriptor and was read
// as the input. A folder as standard input is refused as a chosen folder is.
enum class TNoInput { ClosedAtStart, APipesWritingEnd, ATerminal, AFolder };

struct TNoInputCase {
    const char* Name;
    TNoInput How;
    const char* Message;
};

void PrintTo(const TNoInputCase& c, std::ostream* out) { *out << c.Name; }

class StandardInputWithoutInput : public testing::TestWithParam<TNoInputCase> {};

TEST_P(StandardInputWithoutInput, FailsBeforeAnyOutputIsMade)
{
    TTempFolder folder;
    WriteBytes(folder / "unrelated", "not the input\n");
    std::string terminal;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    if (GetParam().How == TNoInput::ATerminal)
        terminal = ptsname(master);
    const int status = RunInChild(folder.Path(), terminal, [&] {
        int ends[2];
        if (GetParam().How == TNoInput::APipesWritingEnd && (pipe(ends) != 0 || dup2(ends[1], STDIN_FILENO) != 0))
            return 3;
        if (GetParam().How == TNoInput::AFolder && dup2(open("/", O_RDONLY | O_DIRECTORY), STDIN_FILENO) != 0)
            return 3;
        HoldStandardStreams();
        THandle unrelated = nullptr;
        if (OpenSystemFile(folder / "unrelated", TFileAccess::Read, unrelated) != 0)
            return 2;
        return RunConversion("") == GetParam().Message ? 0 : 1;
    });
    close(master);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(Exists(folder / "+"));
    EXPECT_EQ(ReadBytes(folder / "unrelated"), "not the input\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, StandardInputWithoutInput, testing::Values(
    TNoInputCase{"ClosedAtStart", TNoInput::ClosedAtStart, "I/O error 6"},
    TNoInputCase{"APipesWritingEnd", TNoInput::APipesWritingEnd, "I/O error 6"},
    TNoInputCase{"ATerminal", TNoInput::ATerminal, "I/O error 6"},
    TNoInputCase{"AFolder", TNoInput::AFolder, "File access denied"}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Regression: a failed run used to keep its files open, so the same file could not be converted
// again until the program was restarted (a sharing violation on the output).
TEST_F(ConversionFailure, RetryOfTheSameFileAfterAFullDiskSucceeds)
{
    TScratchMount mount("size=128k");
    if (const std::string why = TScratchMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount a tmpfs";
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
    EXPECT_TRUE(SameBytes(partial, expected.substr(0, partial.size())));
    EXPECT_TRUE(SameBytes(ReadBytes(mount / "in"), input));

    ASSERT_TRUE(mount.Remount("size=1m", false));
    EXPECT_EQ(RunConversion(mount / "in"), "");
    EXPECT_TRUE(ReadBytes(mount / "in+") == expected);
}

// Without root, on any file system: a size limit that is no multiple of 128 stops a write in the
// middle of a block. Regression: the limit's signal ended the program.
TEST_F(ConversionFailure, FileSizeLimitLeavesWholeBlocksAndARetrySucceeds)
{
    const std::string input = ManyLines();
    const std::string expected = ConvertedUndisturbed(folder, input);
    WriteBytes(folder / "in", input);
    const int status = RunInChild(folder.Path(), "", [&] {
        if (!LimitFileSize(1000) || RunConversion(folder / "in") != "I/O error 223")
            return 1;
        if (ReadBytes(folder / "in+") != expected.substr(0, 7 * 128))
            return 2;
        if (!LimitFileSize(RLIM_INFINITY) || !RunConversion(folder / "in").empty())
            return 3;
        return ReadBytes(folder / "in+") == expected ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(SameBytes(ReadBytes(folder / "in"), input));
}

// A file-size limit at and around the 128-byte blocks and the 64 KiB gathered writes: the output
// holds exactly the whole blocks below the limit, whether the input is a named file or standard
// input (both read through their read-ahead, a line that crosses the end of one included).
class ConversionPastAFileSizeLimit : public testing::TestWithParam<unsigned long> {};

TEST_P(ConversionPastAFileSizeLimit, LeavesTheSameWholeBlocksFromAFileAndFromStandardInput)
{
    TTempFolder folder;
    std::string input;
    for (int copy = 0; copy < 16; ++copy)
        input += ManyLines();
    const std::string expected = ConvertedUndisturbed(folder, input);
    ASSERT_GT(expected.size(), 140000u);
    const unsigned long limit = GetParam();
    const std::string kept = expected.substr(0, limit / 128 * 128);
    WriteBytes(folder / "in", input);
    const int status = RunInChild(folder.Path(), folder / "in", [&] {
        if (!LimitFileSize(limit))
            return 1;
        if (RunConversion(folder / "in") != "I/O error 223")
            return 2;
        if (ReadBytes(folder / "in+") != kept)
            return 3;
        if (RunConversion("") != "I/O error 223")
            return 4;
        return ReadBytes("+") == kept ? 0 : 5;
    });
    EXPECT_EQ(status, 0) << "1: limit not set, 2 and 3: named file, 4 and 5: standard input";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, ConversionPastAFileSizeLimit,
                         testing::Values(127, 128, 129, 255, 65535, 65536, 65537, 65536 + 128, 131071, 131072));
// clang-format on

// Regression: a retry on standard input went on where the failed run's read-ahead had stopped,
// wrote an output that began in the middle of a line and reported success.
TEST_F(ConversionFailure, RetryOnStandardInputConvertsItWholeAgain)
{
    const std::string input = ManyLines();
    const std::string expected = ConvertedUndisturbed(folder, input);
    WriteBytes(folder / "stdin", "ignored\n" + input);
    const int status = RunInChild(folder.Path(), folder / "stdin", [&] {
        // The input starts where standard input stands when the program meets it.
        char skipped[8];
        if (read(STDIN_FILENO, skipped, sizeof skipped) != sizeof skipped)
            return 1;
        if (!LimitFileSize(1000) || RunConversion("") != "I/O error 223")
            return 2;
        if (!LimitFileSize(RLIM_INFINITY) || !RunConversion("").empty())
            return 3;
        return ReadBytes("+") == expected ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(ConversionFailure, RetryOnAPipeThatWasReadFailsAtOnce)
{
    const std::string input = ManyLines();
    const int status = RunInChild(folder.Path(), "", [&] {
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) != STDIN_FILENO)
            return 1;
        if (write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            return 2;
        close(ends[1]);
        if (!LimitFileSize(1000) || RunConversion("") != "I/O error 223")
            return 3;
        if (!LimitFileSize(RLIM_INFINITY) || RunConversion("") != "I/O error 132")
            return 4;
        return ReadBytes("+").empty() ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
}

// Regression: started as "zamena < +", the run emptied "+", its own input, and succeeded.
TEST_F(ConversionFailure, StandardInputThatIsTheOutputIsLeftAlone)
{
    WriteBytes(folder / "+", "precious\n");
    const int status =
        RunInChild(folder.Path(), folder / "+", [] { return RunConversion("") == "I/O error 32" ? 0 : 1; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(folder / "+"), "precious\n");
}

// Standard input that is a regular file is shared like a chosen file: one that another program
// holds for writing is refused before any output is made.
TEST_F(ConversionFailure, StandardInputHeldForWritingElsewhereIsRefused)
{
    WriteBytes(folder / "stdin", "text\n");
    const int writer = open((folder / "stdin").c_str(), O_WRONLY);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0);
    const int status =
        RunInChild(folder.Path(), folder / "stdin", [] { return RunConversion("") == "I/O error 32" ? 0 : 1; });
    close(writer);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(Exists(folder / "+"));
}

// Regression: an output name that led back to the FIFO or device being read wrote into it.
TEST_F(ConversionFailure, OutputThatReachesAnInputFifoIsRefused)
{
    mkfifo((folder / "fifo").c_str(), 0600);
    const int holder = open((folder / "fifo").c_str(), O_RDWR | O_NONBLOCK);  // the FIFO's writer
    ASSERT_GE(holder, 0);
    ASSERT_EQ(write(holder, "line\n", 5), 5);
    std::filesystem::create_symlink(folder / "fifo", folder / "in");
    std::filesystem::create_symlink(folder / "fifo", folder / "in+");
    const int status =
        RunInChild(folder.Path(), "", [&] { return RunConversion(folder / "in") == "I/O error 32" ? 0 : 1; });
    EXPECT_EQ(status, 0);
    char buffer[16];
    EXPECT_EQ(read(holder, buffer, sizeof buffer), -1) << "nothing may have been written into the FIFO";
    close(holder);
}

TEST_F(ConversionFailure, OutputThatReachesAnInputBlockDeviceIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to attach a loop device";
    const std::string image = folder / "image";
    WriteBytes(image, std::string(64 * 1024, 'd'));
    FILE* attach = popen(("losetup -f --show " + image + " 2>/dev/null").c_str(), "r");
    char device[64] = {};
    const bool attached = attach && fgets(device, sizeof device, attach) && pclose(attach) == 0;
    ASSERT_TRUE(attached) << "root could not attach a loop device";
    const std::string path = std::string(device, strcspn(device, "\n"));
    std::filesystem::create_symlink(path, folder / "in");
    std::filesystem::create_symlink(path, folder / "in+");
    EXPECT_EQ(RunConversion(folder / "in"), "I/O error 32");
    const int detached = system(("losetup -d " + path).c_str());
    EXPECT_EQ(detached, 0);
    EXPECT_EQ(ReadBytes(image), std::string(64 * 1024, 'd'));
}

// A new output is no more open than its input; an existing output keeps its own permissions.
struct TPermissionCase {
    const char* Name;
    mode_t Input;
    int ExistingOutput;  // -1: none
    mode_t Output;
};

void PrintTo(const TPermissionCase& c, std::ostream* out) { *out << c.Name; }

class OutputPermissions : public testing::TestWithParam<TPermissionCase> {};

TEST_P(OutputPermissions, FollowTheInputWhenCreated)
{
    TTempFolder folder;
    const mode_t umaskBefore = umask(022);
    WriteBytes(folder / "in", "text\n");
    chmod((folder / "in").c_str(), GetParam().Input);
    if (GetParam().ExistingOutput >= 0) {
        WriteBytes(folder / "in+", "old");
        chmod((folder / "in+").c_str(), static_cast<mode_t>(GetParam().ExistingOutput));
    }
    EXPECT_EQ(RunConversion(folder / "in"), "");
    umask(umaskBefore);
    struct stat status {};
    ASSERT_EQ(stat((folder / "in+").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, GetParam().Output);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, OutputPermissions, testing::Values(
    // Regression: a private input gave an output that everyone could read.
    TPermissionCase{"PrivateInput", 0600, -1, 0600},
    TPermissionCase{"UmaskStillApplies", 0666, -1, 0644},
    TPermissionCase{"ExecuteBitsNotTaken", 0755, -1, 0644},
    TPermissionCase{"ReadOnlyInput", 0444, -1, 0444},
    TPermissionCase{"ExistingOutputKeepsItsMode", 0600, 0664, 0664}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Regression: an output name planted beforehand by another user in a sticky, world-writable
// folder (/tmp) was written to: through a symbolic link, the file the link named, or a dangling
// link's target, created; as a regular file or a FIFO of theirs, the converted data went to them.
// Such names are refused as the kernel's fs.protected_symlinks, fs.protected_regular and
// fs.protected_fifos would refuse them; what the user or the folder's owner put there, and every
// name in any other folder, is written. Root plays both users: it gives files and folders to
// nobody.
enum class TPlanted { LinkToAFile, DanglingLink, File, Fifo };

struct TPlantedOutputCase {
    const char* Name;
    TPlanted What;
    mode_t FolderMode;
    bool FolderOfNobody;
    bool OfNobody;        // what stands under the output name
    const char* Failure;  // "" where it is written
};

void PrintTo(const TPlantedOutputCase& c, std::ostream* out) { *out << c.Name; }

class PlantedOutput : public testing::TestWithParam<TPlantedOutputCase> {};

constexpr uid_t kNobody = 65534;

TEST_P(PlantedOutput, IsWrittenOnlyWhereTheKernelRulesAllowIt)
{
    const TPlantedOutputCase& c = GetParam();
    if ((c.FolderOfNobody || c.OfNobody) && geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file or a folder to another user";
    TTempFolder folder;
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.FolderMode), 0);
    if (c.FolderOfNobody) {
        ASSERT_EQ(chown(shared.c_str(), kNobody, kNobody), 0);
    }
    const std::string output = shared + "/in+";
    const std::string target = folder / "roots-file";  // where a link leads
    std::string before;                                // what the planted file holds
    int reader = -1;                                   // the FIFO's reader, there before the run
    switch (c.What) {
    case TPlanted::LinkToAFile:
        before = "root's data\n";
        WriteBytes(target, before);
        [[fallthrough]];
    case TPlanted::DanglingLink:
        ASSERT_EQ(symlink(target.c_str(), output.c_str()), 0);
        break;
    case TPlanted::File:
        before = "nobody's data\n";
        WriteBytes(output, before);
        ASSERT_EQ(chmod(output.c_str(), 0666), 0);
        break;
    case TPlanted::Fifo:
        ASSERT_EQ(mkfifo(output.c_str(), 0622), 0);
        reader = open(output.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        break;
    }
    if (c.OfNobody) {
        ASSERT_EQ(lchown(output.c_str(), kNobody, kNobody), 0);
    }
    WriteBytes(shared + "/in", "a  b\n");

    EXPECT_EQ(RunConversion(shared + "/in"), c.Failure);
    EXPECT_EQ(ReadBytes(shared + "/in"), "a  b\n");
    std::string after;
    if (reader >= 0) {
        char buffer[256];
        const ssize_t count = read(reader, buffer, sizeof buffer);
        close(reader);
        after.assign(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0)));
    } else if (c.What == TPlanted::File) {
        after = ReadBytes(output);
    } else if (Exists(target)) {
        after = ReadBytes(target);
    }
    EXPECT_EQ(after, *c.Failure == '\0' ? "a b\r\n\r\n" : before);
    if (c.What == TPlanted::DanglingLink && *c.Failure != '\0') {
        EXPECT_FALSE(Exists(target));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, PlantedOutput, testing::Values(
    TPlantedOutputCase{"OtherUsersLinkToAnExistingFile", TPlanted::LinkToAFile, 01777, false, true, "File access denied"},
    TPlantedOutputCase{"OtherUsersDanglingLink", TPlanted::DanglingLink, 01777, false, true, "File access denied"},
    TPlantedOutputCase{"OwnLink", TPlanted::LinkToAFile, 01777, false, false, ""},
    TPlantedOutputCase{"OwnDanglingLink", TPlanted::DanglingLink, 01777, false, false, ""},
    TPlantedOutputCase{"OtherUsersLinkInAFolderThatIsNotSticky", TPlanted::LinkToAFile, 0777, false, true, ""},
    TPlantedOutputCase{"OtherUsersLinkInAFolderOnlyItsOwnerWrites", TPlanted::LinkToAFile, 01755, false, true, ""},
    TPlantedOutputCase{"LinkOfTheFoldersOwner", TPlanted::LinkToAFile, 01777, true, true, ""},
    TPlantedOutputCase{"OtherUsersFile", TPlanted::File, 01777, false, true, "File access denied"},
    TPlantedOutputCase{"OwnFile", TPlanted::File, 01777, false, false, ""},
    TPlantedOutputCase{"FileOfTheFoldersOwner", TPlanted::File, 01777, true, true, ""},
    TPlantedOutputCase{"OtherUsersFileInAFolderThatIsNotSticky", TPlanted::File, 0777, false, true, ""},
    TPlantedOutputCase{"OtherUsersFileInAFolderOnlyItsOwnerWrites", TPlanted::File, 01755, false, true, ""},
    TPlantedOutputCase{"OtherUsersFileInAStickyFolderOnlyItsGroupWrites", TPlanted::File, 01770, false, true, ""},
    TPlantedOutputCase{"OtherUsersFifo", TPlanted::Fifo, 01777, false, true, "File access denied"},
    TPlantedOutputCase{"OwnFifo", TPlanted::Fifo, 01777, false, false, ""},
    TPlantedOutputCase{"FifoOfTheFoldersOwner", TPlanted::Fifo, 01777, true, true, ""}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Regression: another user who kept putting a file of theirs under the output name whenever it
// was missing got in between the run's look at the name and its open, and received the data.
TEST(PlantedOutputWhileTheRunLooks, IsNeverWritten)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to plant files as another user";
    TTempFolder folder;
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    WriteBytes(shared + "/in", "secret\n");
    const std::string output = shared + "/in+";
    // The planter plants until the parent closes its end of stop, then tells through report
    // whether one of its files ever received a byte.
    int stop[2];
    int report[2];
    ASSERT_EQ(pipe(stop), 0);
    ASSERT_EQ(pipe(report), 0);
    const pid_t planter = fork();
    if (planter == 0) {
        close(stop[1]);
        close(report[0]);
        fcntl(stop[0], F_SETFL, O_NONBLOCK);
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(1);
        char received = 0;
        for (char byte; !received && read(stop[0], &byte, 1) < 0;) {
            const int planted = open(output.c_str(), O_CREAT | O_EXCL | O_RDWR, 0666);
            if (planted < 0)
                continue;
            struct stat status {};
            for (int look = 0; look < 1000 && !received; ++look)
                received = fstat(planted, &status) == 0 && status.st_size > 0;
            close(planted);
            unlink(output.c_str());
        }
        _exit(write(report[1], &received, 1) == 1 ? 0 : 1);
    }
    close(stop[0]);
    close(report[1]);
    ASSERT_GT(planter, 0);
    int refused = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) {
        // The user's own output of the run before goes; nobody cannot remove it from the folder.
        struct stat status {};
        if (lstat(output.c_str(), &status) == 0 && status.st_uid == 0)
            unlink(output.c_str());
        refused += RunConversion(shared + "/in") == "File access denied";
    }
    close(stop[1]);
    char received = 1;
    EXPECT_EQ(read(report[0], &received, 1), 1);
    close(report[0]);
    int status = 0;
    waitpid(planter, &status, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(received, 0) << "a file of nobody's received the converted data";
    EXPECT_GT(refused, 0) << "nothing was ever planted: the test proves nothing";
}

// Files the user may not read or write: the run fails with "File access denied" and changes
// nothing. Root may read and write every file, so as root the files are given to nobody and the
// run is made as nobody, in a child.
struct TNoAccessCase {
    const char* Name;
    mode_t FolderMode;
    mode_t InputMode;
    int OutputMode;  // -1: no output beforehand
};

void PrintTo(const TNoAccessCase& c, std::ostream* out) { *out << c.Name; }

class ConversionWithoutAccess : public testing::TestWithParam<TNoAccessCase> {};

TEST_P(ConversionWithoutAccess, IsAccessDeniedAndChangesNothing)
{
    const TNoAccessCase& c = GetParam();
    TTempFolder folder;
    const std::string input = folder / "in", output = folder / "in+";
    WriteBytes(input, "#  text\n");
    if (c.OutputMode >= 0)
        WriteBytes(output, "old output\n");
    const bool asNobody = geteuid() == 0;
    for (const std::string& path : {folder.Path(), input, output}) {
        if (asNobody && Exists(path)) {
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        }
    }
    ASSERT_EQ(chmod(input.c_str(), c.InputMode), 0);
    if (c.OutputMode >= 0) {
        ASSERT_EQ(chmod(output.c_str(), static_cast<mode_t>(c.OutputMode)), 0);
    }
    ASSERT_EQ(chmod(folder.Path().c_str(), c.FolderMode), 0);

    const int status = RunInChild(folder.Path(), "", [&] {
        if (asNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 2;
        const std::string failure = RunConversion(input);
        if (failure == "File access denied")
            return 0;
        std::cerr << "the run said \"" << failure << "\"\n";
        return 1;
    });
    EXPECT_EQ(status, 0);

    chmod(folder.Path().c_str(), 0700);
    chmod(input.c_str(), 0600);
    EXPECT_EQ(ReadBytes(input), "#  text\n");
    if (c.OutputMode >= 0) {
        chmod(output.c_str(), 0600);
        EXPECT_EQ(ReadBytes(output), "old output\n");
    } else {
        EXPECT_FALSE(Exists(output));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, ConversionWithoutAccess, testing::Values(
    TNoAccessCase{"UnreadableInput", 0700, 0200, -1},
    TNoAccessCase{"ReadOnlyOutput", 0700, 0600, 0400},
    TNoAccessCase{"FolderNotWritable", 0500, 0400, -1}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Regression: on a file system that refuses locks (some network and FUSE ones), every file
// failed with "I/O error 31". There is no lock to take there; the output still may not be the
// input.
TEST(ConversionWithoutLocks, ConvertsAndStillRefusesAnOutputThatIsTheInput)
{
    TFaultyMount mount;
    if (const std::string why = TFaultyMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount the failing file system (is /dev/fuse there?)";
    WriteBytes(mount.Backing("in"), "# a  b\n");
    EXPECT_EQ(RunConversion(mount / "in"), "");
    EXPECT_EQ(ReadBytes(mount / "in+"), ";a b\r\n\r\n");
    std::filesystem::remove(mount / "in+");
    std::filesystem::create_symlink(mount / "in", mount / "in+");
    EXPECT_EQ(RunConversion(mount / "in"), "I/O error 32");
    EXPECT_EQ(ReadBytes(mount / "in"), "# a  b\n");
}

// A disk that fails part way: the output holds exactly the whole 128-byte blocks handed over
// before the failure, never a part of one.
struct TFailingDiskCase {
    const char* Name;
    std::string Fault;
    int Copies;  // of ManyLines in the input
};

void PrintTo(const TFailingDiskCase& c, std::ostream* out) { *out << c.Name << " (" << c.Fault << ")"; }

class ConversionOnAFailingDisk : public testing::TestWithParam<TFailingDiskCase> {};

TEST_P(ConversionOnAFailingDisk, LeavesWholeBlocksOfTheOutput)
{
    TFaultyMount mount({GetParam().Fault});
    if (const std::string why = TFaultyMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount the failing file system (is /dev/fuse there?)";
    TTempFolder folder;
    std::string input;
    for (int copy = 0; copy < GetParam().Copies; ++copy)
        input += ManyLines();
    const std::string expected = ConvertedUndisturbed(folder, input);
    WriteBytes(mount.Backing("in"), input);
    EXPECT_EQ(RunConversion(mount / "in"), "I/O error 1117");
    const std::string partial = ReadBytes(mount.Backing("in+"));
    EXPECT_EQ(partial.size() % 128, 0u);
    EXPECT_GT(partial.size(), 0u);
    EXPECT_TRUE(SameBytes(partial, expected.substr(0, partial.size())));
    EXPECT_TRUE(SameBytes(ReadBytes(mount.Backing("in")), input));
}

// A read that fails where a read-ahead block begins, or within one: the run from a named file and
// the run from standard input stop at the same line and leave the same whole blocks.
TEST_P(ConversionOnAFailingDisk, LeavesTheSameBytesFromAFileAndFromStandardInput)
{
    TFaultyMount mount({GetParam().Fault});
    if (const std::string why = TFaultyMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount the failing file system (is /dev/fuse there?)";
    std::string input;
    for (int copy = 0; copy < GetParam().Copies; ++copy)
        input += ManyLines();
    WriteBytes(mount.Backing("in"), input);
    const std::string failure = RunConversion(mount / "in");
    EXPECT_NE(failure, "");
    // Standard input's output is the file "+" of the current folder: on the same mount.
    const int status = RunInChild(mount / ".", mount / "in", [&] { return RunConversion("") == failure ? 0 : 1; });
    EXPECT_EQ(status, 0) << "standard input failed otherwise than the named file: " << failure;
    EXPECT_TRUE(ReadBytes(mount.Backing("in+")) == ReadBytes(mount.Backing("+")));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, ConversionOnAFailingDisk, testing::Values(
    TFailingDiskCase{"ReadFailsPartWay", "read-fails-at=70000", 10},
    TFailingDiskCase{"WriteFailsPartWay", "write-fails-at=70000", 10},
    TFailingDiskCase{"WriteFailsAtClose", "write-fails-at=1000", 1},
    TFailingDiskCase{"ReadFailsAtTheSecondReadAhead", "read-fails-at=65536", 10},
    TFailingDiskCase{"ReadFailsAtTheThirdReadAhead", "read-fails-at=131072", 10},
    TFailingDiskCase{"WriteFailsAtTheSecondGatheredWrite", "write-fails-at=65536", 10},
    TFailingDiskCase{"WriteFailsOneBlockIntoIt", "write-fails-at=65664", 10}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// A read that fails in a line longer than the read-ahead: the line is never held whole, so the
// output of its first pieces went out before the failure; what is left is still whole blocks of
// what an undisturbed run makes.
TEST(ConversionOnAFailingDiskInALongLine, LeavesWholeBlocksOfTheLinesFirstPieces)
{
    TFaultyMount mount({"read-fails-at=200000"});
    if (const std::string why = TFaultyMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount the failing file system (is /dev/fuse there?)";
    TTempFolder folder;
    std::string line;
    while (line.size() < 300000)
        line += "key = /usr/lib;/opt  # note ";
    const std::string input = "#  first\n" + line + "\n";
    const std::string expected = ConvertedUndisturbed(folder, input);
    WriteBytes(mount.Backing("in"), input);
    EXPECT_EQ(RunConversion(mount / "in"), "I/O error 1117");
    const std::string partial = ReadBytes(mount.Backing("in+"));
    EXPECT_EQ(partial.size() % 128, 0u);
    EXPECT_GT(partial.size(), 100000u);
    EXPECT_TRUE(SameBytes(partial, expected.substr(0, partial.size())));
    EXPECT_TRUE(SameBytes(ReadBytes(mount.Backing("in")), input));
}

#endif  // not _WIN32

}  // namespace
