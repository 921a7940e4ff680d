// TLineFile: lines read through fills of every size down to one byte, the 128-byte blocks handed
// to the system when writing, and the codes that each operation leaves pending.

#include "platform/exceptions/exceptions.h"
#include "platform/files/error_codes.h"
#include "platform/files/io_error.h"
#include "platform/files/line_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// A fill that asks the system for only Size bytes, so that every line end, CR LF pair and
// byte 26 also meets a block boundary.
template <int Size>
int SmallFill(TLineFile& file)
{
    // The new bytes go in at the start of the buffer, so the reading position has to return there
    // before the next byte is taken.
    file.BufferPosition = 0;
    int count = 0;
    const int code = ReadSystemFile(file.Handle, file.Buffer, Size, count);
    // A count of zero with a code of zero is how the end of the file shows itself, the sign that
    // CountingEmptyFills looks for below.
    file.BufferEnd = count;
    return code;
}

struct TFillConfig {
    const char* Name;
    TLineFileOperation Fill;  // null: the record's own
};

// GoogleTest calls this to show a parameter, so a failure names the fill instead of dumping the
// struct's bytes.
void PrintTo(const TFillConfig& config, std::ostream* out) { *out << config.Name; }

struct TReadCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Lines;
};

// Reads the whole input the way the run does: text, line end, then the end test.
std::vector<std::string> ReadAllLines(TLineFile& file)
{
    std::vector<std::string> lines;
    std::string line;
    // The end test comes after the line, so an empty input still yields one empty line, while
    // "a\n" yields just "a". The cap of 1000 lines keeps a reader that never sees its end from
    // hanging the test.
    do {
        ReadLineText(file, line);
        SkipLineEnd(file);
        lines.push_back(line);
    } while (!AtEndOfInput(file) && lines.size() < 1000);
    return lines;
}

// In these cases LF ends a line, CR is dropped, byte 26 ends the input, and the first NUL is kept
// while the rest of its line is not: "a\0b\rc\r\nd\ne" gives "a\0", "d" and "e". A run of 127
// bytes puts the next byte last in a 128-byte block. Literals are split after \x1A because the
// escape would swallow hex digits that follow, and the s suffix keeps bytes beyond a NUL.
const std::vector<TReadCase> kReadCases = {
    {"CrLfThenLastLineWithoutEnd", "a\r\nb", {"a", "b"}},
    {"LfEnds", "a\nb\n", {"a", "b"}},
    {"LoneCrIsDropped", "a\rb\r\n", {"ab"}},
    {"CrBeforeCrLf", "a\r\r\nb", {"a", "b"}},
    {"CrAfterLfIsDropped", "a\n\rb\n", {"a", "b"}},
    {"CrAtTheEndIsDropped", "a\r", {"a"}},
    {"EmptyInput", "", {""}},
    {"OnlyALineEnd", "\r\n", {""}},
    {"EmptyLinesKept", "\n\n", {"", ""}},
    {"StartsWithEndOfInput",
     "\x1A"
     "abc\n",
     {""}},
    {"ByteTwentySixEndsTheInput",
     "ab\x1A"
     "cd\r\nef",
     {"ab"}},
    {"CrBeforeByteTwentySix",
     "a\r\x1A"
     "b",
     {"a"}},
    {"NulStaysAndEndsWhatTheLineKeeps", "a\0b\n"s, {"a\0"s}},
    {"NulsAfterTheFirstAreNotKept", "\0\0\0\r\nb"s, {"\0"s, "b"}},
    {"LineEndsAfterANulStillCount", "a\0b\rc\r\nd\ne"s, {"a\0"s, "d", "e"}},
    {"ByteTwentySixAfterANulEndsTheInput",
     "a\0b\x1A"
     "c\nd"s,
     {"a\0"s}},
    {"NulAcrossTheBlockBoundary",
     std::string(127, 'x') + "\0"s + std::string(300, 'y') + "\r\nz"s,
     {std::string(127, 'x') + "\0"s, "z"}},
    {"CrLfAcrossTheBlockBoundary", std::string(127, 'x') + "\r\ny", {std::string(127, 'x'), "y"}},
    {"CrEndsTheBlockWithoutLf", std::string(127, 'x') + "\ry\n", {std::string(127, 'x') + "y"}},
    {"LongLine", std::string(300, 'l') + "\nz", {std::string(300, 'l'), "z"}},
    {"LineOf255Bytes", std::string(255, 'm') + "\nz", {std::string(255, 'm'), "z"}},
};

// Only the fill is a parameter; the test goes through kReadCases itself, so each fill meets every
// case.
class LineFileReading : public testing::TestWithParam<TFillConfig> {
protected:
    TTempFolder folder;
};

TEST_P(LineFileReading, ReadsEveryCaseLineByLine)
{
    for (const TReadCase& c : kReadCases) {
        SCOPED_TRACE(std::string(c.Name) + ": " + Escaped(c.Input));
        WriteBytes(folder / "in", c.Input);
        TLineFile file;
        BindLineFile(file, folder / "in");
        OpenToRead(file);
        ASSERT_EQ(PendingIoError, 0);
        // The fill is swapped before the first line is read, so the lines of the case come through
        // it.
        if (GetParam().Fill)
            file.Transfer = GetParam().Fill;
        EXPECT_EQ(ReadAllLines(file), c.Lines);
        // ReadAllLines has already met the end; asking again must give the same answer.
        EXPECT_TRUE(AtEndOfInput(file));
        CloseLineFile(file);
        EXPECT_EQ(PendingIoError, 0);
        EXPECT_EQ(file.State, TLineFileState::Closed);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fills, LineFileReading, testing::Values(
    TFillConfig{"WholeBlocks", nullptr},
    TFillConfig{"OneByte", SmallFill<1>},
    TFillConfig{"ThreeBytes", SmallFill<3>}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

int gFillsBeforeFailure = 0;

// Lets gFillsBeforeFailure fills through, then fails once. With 1, the first call sees 1 and
// fills, and the second sees 0 and fails; the counter is then negative, so later calls fill again.
// The failing call leaves the buffer and its positions untouched.
int FailingFill(TLineFile& file)
{
    if (gFillsBeforeFailure-- == 0)
        return ErrorCode::IoDevice;
    return SmallFill<kLineFileBufferSize>(file);
}

TEST(LineFileReadFailure, EndsTheLineAndLeavesTheCodePending)
{
    TTempFolder folder;
    WriteBytes(folder / "in", std::string(200, 'r') + "\nmore\n");
    TLineFile file;
    BindLineFile(file, folder / "in");
    OpenToRead(file);
    file.Transfer = FailingFill;
    gFillsBeforeFailure = 1;
    std::string line;
    ReadLineText(file, line);
    // The one good fill brought 128 of the 200 bytes; they are kept although the line was cut
    // short.
    EXPECT_EQ(line, std::string(128, 'r'));
    // The code has to be looked at before CheckIoError, which clears it as it throws.
    EXPECT_EQ(PendingIoError, ErrorCode::IoDevice);
    EXPECT_THROW(CheckIoError(), EInOutError);
    EXPECT_EQ(PendingIoError, 0);
    CloseLineFile(file);
}

int gEmptyFills = 0;

int CountingEmptyFills(TLineFile& file)
{
    // The record's own fill is replaced by one of the full buffer size, so each of these short
    // inputs arrives in one fill and the next one is empty.
    const int code = SmallFill<kLineFileBufferSize>(file);
    if (code == 0 && file.BufferEnd == 0)
        ++gEmptyFills;
    return code;
}

// Regression: a last line without a line end asked the system for the end of the input twice,
// so that on a terminal it took a second Ctrl-D.
TEST(LineFileEndOfInput, IsAskedOfTheSystemOnce)
{
    TTempFolder folder;
    for (const std::string& input : {"abc"s, "abc\n"s, ""s, "abc\r"s, "a\0b"s}) {
        SCOPED_TRACE(Escaped(input));
        WriteBytes(folder / "in", input);
        TLineFile file;
        BindLineFile(file, folder / "in");
        OpenToRead(file);
        file.Transfer = CountingEmptyFills;
        gEmptyFills = 0;
        ReadAllLines(file);
        EXPECT_TRUE(AtEndOfInput(file));
        // For "abc" the first fill brings three bytes and the second finds the end; neither the
        // end test in ReadAllLines nor the one above may ask a third time.
        EXPECT_EQ(gEmptyFills, 1);
        CloseLineFile(file);
    }
}

// A line far longer than anything gathered in one piece comes back whole, byte for byte, and
// the line after it is read as usual; so does one that a NUL ends early.
TEST(LineFileLongLines, AreReadWhole)
{
    TTempFolder folder;
    std::string longLine((70 << 20) + 123, ' ');
    // The pattern repeats every 23 bytes, which does not divide 128, so a block lost, doubled or
    // swapped with its neighbour changes the text.
    for (size_t index = 0; index < longLine.size(); ++index)
        longLine[index] = static_cast<char>('a' + index % 23);
    const std::string nulLed = "\0"s + std::string(20 << 20, 'n');
    WriteBytes(folder / "in", longLine + "\r\n" + nulLed + "\nlast");
    TLineFile file;
    BindLineFile(file, folder / "in");
    OpenToRead(file);
    const std::vector<std::string> lines = ReadAllLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), longLine.size());
    // Compared as a plain truth value so that a failure does not print two strings of 70 MB.
    EXPECT_TRUE(lines[0] == longLine);
    EXPECT_EQ(lines[1], "\0"s);
    EXPECT_EQ(lines[2], "last");
    CloseLineFile(file);
}

// Counts the drains that reach the system and can refuse them.
int gDrains = 0;
int gDrainCode = 0;
TLineFileOperation gRealDrain = nullptr;

// Stands in for the record's drain. A refusal is counted too, and it empties the buffer without
// writing it, so the refused bytes are gone.
int CountingDrain(TLineFile& file)
{
    ++gDrains;
    if (gDrainCode != 0) {
        file.BufferPosition = 0;
        return gDrainCode;
    }
    return gRealDrain(file);
}

class LineFileWriting : public testing::Test {
protected:
    // An ASSERT that fails in here leaves only this method, and the test body goes on.
    void Open(const std::string& name)
    {
        BindLineFile(file, name);
        OpenToWrite(file);
        ASSERT_EQ(PendingIoError, 0);
        // Saved before the replacement; the other way round, CountingDrain would call itself
        // without end.
        gRealDrain = file.Transfer;
        file.Transfer = CountingDrain;
        gDrains = 0;
        gDrainCode = 0;
    }
    void TearDown() override
    {
        // A test may end with the record still open, as after a refused drain at close, so it is
        // given up here rather than closed.
        AbandonLineFile(file);
        // The pending code is shared by all the tests and would otherwise reach the next one.
        PendingIoError = 0;
    }

    TTempFolder folder;
    TLineFile file;
};

TEST_F(LineFileWriting, HandsOverWholeBlocksAndTheRestAtClose)
{
    Open(folder / "out");
    // One byte short of a block, so nothing goes out until "b" fills the last place.
    WriteLineText(file, std::string(127, 'a'));
    EXPECT_EQ(gDrains, 0);
    WriteLineText(file, "b");
    EXPECT_EQ(gDrains, 1) << "a full buffer is drained at once";
    WriteLineText(file, "c\0d"s);
    WriteLineEnd(file);
    EXPECT_EQ(gDrains, 1) << "a disk file is not drained per line";
    CloseLineFile(file);
    // The five bytes c, NUL, d, CR and LF were still waiting and go out with the close.
    EXPECT_EQ(gDrains, 2);
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_EQ(ReadBytes(folder / "out"), std::string(127, 'a') + "bc\0d\r\n"s);
}

TEST_F(LineFileWriting, OnlyACharacterDeviceIsDrainedAtEveryLineEnd)
{
    // The second value is the number of bytes still in the buffer after the line end: none for the
    // device, and six for the disk file, "line" with CR LF.
    for (const auto& [name, waiting] : {std::pair{std::string(kNullDevice), 0}, std::pair{folder / "out", 6}}) {
        SCOPED_TRACE(name);
        Open(name);
        WriteLineText(file, "line");
        WriteLineEnd(file);
        EXPECT_EQ(file.BufferPosition, waiting);
        CloseLineFile(file);
    }
}

TEST_F(LineFileWriting, RefusedDrainDropsTheBlockAndTheRestOfTheText)
{
    Open(folder / "out");
    // Set after Open, which resets it to 0.
    gDrainCode = ErrorCode::DiskFull;
    // The first 128 bytes fill the buffer and their drain is refused; the other 172 are never
    // tried.
    WriteLineText(file, std::string(300, 'x'));
    EXPECT_EQ(gDrains, 1) << "the bytes after the refused block are dropped";
    EXPECT_EQ(file.BufferPosition, 0);
    EXPECT_EQ(PendingIoError, ErrorCode::DiskFull);
}

TEST_F(LineFileWriting, RefusedDrainAtCloseKeepsTheFileOpen)
{
    Open(folder / "out");
    // Four bytes do not fill a block, so the first drain, and with it the refusal, comes from the
    // close.
    WriteLineText(file, "tail");
    gDrainCode = ErrorCode::DiskFull;
    CloseLineFile(file);
    EXPECT_EQ(PendingIoError, ErrorCode::DiskFull);
    EXPECT_EQ(file.State, TLineFileState::Writing);
}

TEST_F(LineFileWriting, OutputIsCreatedOrEmptied)
{
    WriteBytes(folder / "out", "old contents");
    Open(folder / "out");
    // Looked at while the record is still open, which shows that opening empties the file, not
    // closing.
    EXPECT_EQ(ReadBytes(folder / "out"), "");
}

// Operations on a record in the wrong state store the layer's own codes.
TEST(LineFileWrongState, StoresTheLayersOwnCodes)
{
    TTempFolder folder;
    WriteBytes(folder / "in", "text\n");
    TLineFile file;
    BindLineFile(file, folder / "in");

    // The old text must go even though the read fails, so a caller cannot take it for a line.
    std::string line = "old";
    ReadLineText(file, line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpenForInput);
    // Cleared after each step so that no expectation is met by an earlier code: the close and the
    // line end below both expect NotOpen.
    PendingIoError = 0;

    CloseLineFile(file);
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpen);
    PendingIoError = 0;

    WriteLineEnd(file);
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpen) << "the flush step's code replaces the write's 105";
    PendingIoError = 0;

    OpenToRead(file);
    WriteLineText(file, "x");
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpenForOutput);
    PendingIoError = 0;
    CloseLineFile(file);

    // A record that is not open counts as being at its end, so a loop like the one in ReadAllLines
    // stops.
    EXPECT_TRUE(AtEndOfInput(file));
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpenForInput);
    PendingIoError = 0;
}

// A code without a text of its own is reported by number: 101 gives "Disk full", but 112 gives
// "I/O error 112".
struct TMessageCase {
    int Code;
    const char* Message;
};

void PrintTo(const TMessageCase& c, std::ostream* out) { *out << c.Code << " -> " << c.Message; }

class CheckIoErrorMessages : public testing::TestWithParam<TMessageCase> {};

TEST_P(CheckIoErrorMessages, RaisesTheMessageForTheCodeAndClearsIt)
{
    // Stored directly, so no file operation has to fail to produce the code.
    PendingIoError = GetParam().Code;
    try {
        CheckIoError();
        FAIL() << "no exception";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
        EXPECT_EQ(error.ErrorCode(), GetParam().Code);
    }
    EXPECT_EQ(PendingIoError, 0);
    // With nothing pending the check does nothing, so one failure is raised only once.
    EXPECT_NO_THROW(CheckIoError());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, CheckIoErrorMessages, testing::Values(
    TMessageCase{2, "File not found"},
    TMessageCase{3, "Invalid filename"},
    TMessageCase{4, "Too many open files"},
    TMessageCase{5, "File access denied"},
    TMessageCase{32, "I/O error 32"},
    TMessageCase{100, "Read beyond end of file"},
    TMessageCase{101, "Disk full"},
    TMessageCase{ErrorCode::NotOpenForOutput, "I/O error 105"},
    TMessageCase{106, "Invalid numeric input"},
    TMessageCase{112, "I/O error 112"}),
    [](const auto& info) { return "Code" + std::to_string(info.param.Code); });
// clang-format on

}  // namespace
