// TLineFile: lines read the way the conversion run reads them, through fills of every size down
// to one byte, the 128-byte blocks handed to the system when writing, the codes that each
// operation leaves pending, and the direct pass's hand-over to and from the records.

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
    file.BufferPosition = 0;
    int count = 0;
    const int code = ReadSystemFile(file.Handle, file.Buffer, Size, count);
    file.BufferEnd = count;
    return code;
}

struct TFillConfig {
    const char* Name;
    TLineFileOperation Fill;  // null: the record's own
};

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
    do {
        ReadLineText(file, line);
        SkipLineEnd(file);
        lines.push_back(line);
    } while (!AtEndOfInput(file) && lines.size() < 1000);
    return lines;
}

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
        if (GetParam().Fill)
            file.Transfer = GetParam().Fill;
        EXPECT_EQ(ReadAllLines(file), c.Lines);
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
    EXPECT_EQ(line, std::string(128, 'r'));
    EXPECT_EQ(PendingIoError, ErrorCode::IoDevice);
    EXPECT_THROW(CheckIoError(), EInOutError);
    EXPECT_EQ(PendingIoError, 0);
    CloseLineFile(file);
}

int gEmptyFills = 0;

int CountingEmptyFills(TLineFile& file)
{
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
    EXPECT_TRUE(lines[0] == longLine);
    EXPECT_EQ(lines[1], "\0"s);
    EXPECT_EQ(lines[2], "last");
    CloseLineFile(file);
}

// Counts the drains that reach the system and can refuse them.
int gDrains = 0;
int gDrainCode = 0;
TLineFileOperation gRealDrain = nullptr;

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
    void Open(const std::string& name)
    {
        BindLineFile(file, name);
        OpenToWrite(file);
        ASSERT_EQ(PendingIoError, 0);
        gRealDrain = file.Transfer;
        file.Transfer = CountingDrain;
        gDrains = 0;
        gDrainCode = 0;
    }
    void TearDown() override
    {
        AbandonLineFile(file);
        PendingIoError = 0;
    }

    TTempFolder folder;
    TLineFile file;
};

TEST_F(LineFileWriting, HandsOverWholeBlocksAndTheRestAtClose)
{
    Open(folder / "out");
    WriteLineText(file, std::string(127, 'a'));
    EXPECT_EQ(gDrains, 0);
    WriteLineText(file, "b");
    EXPECT_EQ(gDrains, 1) << "a full buffer is drained at once";
    WriteLineText(file, "c\0d"s);
    WriteLineEnd(file);
    EXPECT_EQ(gDrains, 1) << "a disk file is not drained per line";
    CloseLineFile(file);
    EXPECT_EQ(gDrains, 2);
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_EQ(ReadBytes(folder / "out"), std::string(127, 'a') + "bc\0d\r\n"s);
}

TEST_F(LineFileWriting, OnlyACharacterDeviceIsDrainedAtEveryLineEnd)
{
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
    gDrainCode = ErrorCode::DiskFull;
    WriteLineText(file, std::string(300, 'x'));
    EXPECT_EQ(gDrains, 1) << "the bytes after the refused block are dropped";
    EXPECT_EQ(file.BufferPosition, 0);
    EXPECT_EQ(PendingIoError, ErrorCode::DiskFull);
}

TEST_F(LineFileWriting, RefusedDrainAtCloseKeepsTheFileOpen)
{
    Open(folder / "out");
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
    EXPECT_EQ(ReadBytes(folder / "out"), "");
}

// An input holding the given bytes, open to read, and an output open to write: the records a
// direct pass goes between.
class DirectPassRecords {
protected:
    void OpenRecords(const std::string& inputBytes)
    {
        WriteBytes(folder / "in", inputBytes);
        BindLineFile(input, folder / "in");
        OpenToRead(input);
        BindLineFile(output, folder / "out");
        OpenToWrite(output);
    }

    TTempFolder folder;
    TLineFile input;
    TLineFile output;
};

// A direct pass begins where the records stand, a line read and bytes waiting, and when it ends,
// by a return or by an exception, the records' own operations go on from where it stood: the
// output's bytes still waiting, in the pass's gather area, come back to its record and are
// written at close.
struct TPassEnd {
    const char* Name;
    bool ByAnException;
};

void PrintTo(const TPassEnd& end, std::ostream* out) { *out << end.Name; }

class DirectPassHandOver : public DirectPassRecords, public testing::TestWithParam<TPassEnd> {};

TEST_P(DirectPassHandOver, TheRecordsGoOnWhereThePassStood)
{
    OpenRecords("first\n" + std::string(200, 'p') + "\nlast\n");
    std::string line;
    ReadLineText(input, line);
    SkipLineEnd(input);
    WriteLineText(output, std::string(100, 'h'));  // less than a block: it waits in the record
    ASSERT_EQ(PendingIoError, 0);
    try {
        TDirectPass pass(input, output);
        ASSERT_EQ(std::string(pass.InputBegin(), pass.InputEnd()), std::string(200, 'p') + "\nlast\n");
        // A block and a half beside what was waiting: one whole block goes over, the rest waits.
        std::memcpy(pass.OutputRoom(), pass.InputBegin(), 201);
        pass.Advance(201, 201);
        EXPECT_EQ(PendingIoError, 0);
        if (GetParam().ByAnException)
            throw std::runtime_error("a failure while the pass lasts");
    } catch (const std::runtime_error&) {
    }
    ReadLineText(input, line);
    SkipLineEnd(input);
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(AtEndOfInput(input));
    WriteLineText(output, "tail");
    CloseLineFile(input);
    CloseLineFile(output);
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_EQ(ReadBytes(folder / "out"), std::string(100, 'h') + std::string(200, 'p') + "\ntail");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, DirectPassHandOver, testing::Values(
    TPassEnd{"ByAReturn", false},
    TPassEnd{"ByAnException", true}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// A direct pass reads the input through, read-ahead after read-ahead, taken in pieces of odd
// sizes, and sees its end where the records' operations see it: at a byte 26, or at the file's
// end, which it asks of the system once, however often it is asked; the record then sees the
// same end.
struct TPassReadCase {
    const char* Name;
    std::string Input;
    size_t EndsAt;  // the bytes before the end of the input
};

void PrintTo(const TPassReadCase& c, std::ostream* out) { *out << c.Name; }

std::string Varied(size_t size)
{
    static constexpr char kBytes[] = {'a', 'b', '\n', '\r', '\0', '#', ';', ' ', '/', '\x81'};
    std::string bytes(size, ' ');
    for (size_t index = 0; index < size; ++index)
        bytes[index] = kBytes[index % 9 + index / 1000 % 2];
    return bytes;
}

const TPassReadCase kPassReadCases[] = {
    {"Empty", "", 0},
    {"Short", "abc\r\n", 5},
    {"ExactlyOneReadAhead", Varied(65536), 65536},
    {"OneByteIntoTheSecondReadAhead", Varied(65537), 65537},
    {"SeveralReadAheads", Varied(200000), 200000},
    {"ByteTwentySixInTheMiddle", Varied(1000) + "\x1A" + Varied(100), 1000},
    {"ByteTwentySixOpensTheSecondReadAhead", Varied(65536) + "\x1A" + Varied(100), 65536},
};

class DirectPassReading : public DirectPassRecords, public testing::TestWithParam<TPassReadCase> {};

TEST_P(DirectPassReading, TakesTheInputThroughToItsEnd)
{
    OpenRecords(GetParam().Input);
    input.Transfer = CountingEmptyFills;
    gEmptyFills = 0;
    std::string taken;
    {
        TDirectPass pass(input, output);
        for (size_t piece = 1; !pass.AtEndOfInput(); piece = piece * 7 % 5003) {
            const char* const begin = pass.InputBegin();
            const char* const end = std::min(std::find(begin, pass.InputEnd(), '\x1A'), begin + piece);
            taken.append(begin, end);
            pass.Advance(static_cast<size_t>(end - begin), 0);
        }
        EXPECT_TRUE(pass.AtEndOfInput());
    }
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_TRUE(taken == GetParam().Input.substr(0, GetParam().EndsAt)) << taken.size() << " bytes taken";
    EXPECT_TRUE(AtEndOfInput(input));
    EXPECT_EQ(gEmptyFills, GetParam().EndsAt == GetParam().Input.size() ? 1 : 0);
    CloseLineFile(input);
    CloseLineFile(output);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DirectPassReading, testing::ValuesIn(kPassReadCases),
                         [](const auto& info) { return info.param.Name; });

// Where the output has no direct access (a device, a pipe), the pass hands its bytes to the
// record as WriteLineText and WriteLineEnd would write them, line by line: the text with the line
// ends the rules leave behind it, then the line end and the record's flush. A character device,
// whose flush drains, so gets the same writes, block by block and line by line, however the
// pass's output came in pieces, and bytes already waiting in the record go first.
std::vector<std::string> gWrites;

int RecordingDrain(TLineFile& file)
{
    gWrites.emplace_back(file.Buffer, static_cast<size_t>(file.BufferPosition));
    file.BufferPosition = 0;
    return 0;
}

TEST(DirectPassWithoutDirectAccess, WritesLineByLineAsTheRecordWould)
{
    const std::vector<std::string> lines = {"a\r\n", "", "", std::string(300, 'x') + "\r\n", "", "#\r\n", "b\r\n"};
    TTempFolder folder;
    WriteBytes(folder / "in", "");
    const auto open = [&](TLineFile& input, TLineFile& output) {
        BindLineFile(input, folder / "in");
        OpenToRead(input);
        BindLineFile(output, kNullDevice);
        OpenToWrite(output);
        output.Transfer = RecordingDrain;
        output.Flush = RecordingDrain;
        WriteLineText(output, "waiting");
        gWrites.clear();
    };
    TLineFile input;
    TLineFile output;
    open(input, output);
    std::string stream;
    for (const std::string& line : lines) {
        WriteLineText(output, line);
        WriteLineEnd(output);
        stream += line + "\r\n";
    }
    CloseLineFile(output);
    CloseLineFile(input);
    const std::vector<std::string> expected = gWrites;
    ASSERT_EQ(expected.size(), 9u);

    for (const size_t piece : {1, 2, 3, 5, 128, 1000}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        open(input, output);
        {
            TDirectPass pass(input, output);
            for (size_t at = 0; at < stream.size(); at += piece) {
                const size_t size = std::min(piece, stream.size() - at);
                std::memcpy(pass.OutputRoom(), stream.data() + at, size);
                pass.Advance(0, size);
            }
        }
        CloseLineFile(output);
        CloseLineFile(input);
        EXPECT_EQ(PendingIoError, 0);
        EXPECT_EQ(gWrites, expected);
    }
}

// Operations on a record in the wrong state store the layer's own codes.
TEST(LineFileWrongState, StoresTheLayersOwnCodes)
{
    TTempFolder folder;
    WriteBytes(folder / "in", "text\n");
    TLineFile file;
    BindLineFile(file, folder / "in");

    std::string line = "old";
    ReadLineText(file, line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpenForInput);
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

    EXPECT_TRUE(AtEndOfInput(file));
    EXPECT_EQ(PendingIoError, ErrorCode::NotOpenForInput);
    PendingIoError = 0;
}

struct TMessageCase {
    int Code;
    const char* Message;
};

void PrintTo(const TMessageCase& c, std::ostream* out) { *out << c.Code << " -> " << c.Message; }

class CheckIoErrorMessages : public testing::TestWithParam<TMessageCase> {};

TEST_P(CheckIoErrorMessages, RaisesTheMessageForTheCodeAndClearsIt)
{
    PendingIoError = GetParam().Code;
    try {
        CheckIoError();
        FAIL() << "no exception";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
        EXPECT_EQ(error.ErrorCode(), GetParam().Code);
    }
    EXPECT_EQ(PendingIoError, 0);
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
