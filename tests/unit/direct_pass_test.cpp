// TDirectPass: its hand-over to and from the records at its start and end, reading the input
// through read-ahead after read-ahead to its end, and the line-by-line writes to an output that
// has no direct access.

#include "platform/files/direct_pass.h"
#include "platform/files/error_codes.h"
#include "platform/files/io_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The record's own fill, counting the fills that found the end of the file.
TLineFileOperation gOwnFill = nullptr;
int gEmptyFills = 0;

int CountingEmptyFills(TLineFile& file)
{
    const int code = gOwnFill(file);
    if (code == 0 && file.BufferEnd == 0)
        ++gEmptyFills;
    return code;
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
    gOwnFill = input.Transfer;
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
size_t gRefusedFrom = 0;  // the first write refused (counted from 1); 0: none is

int RecordingDrain(TLineFile& file)
{
    gWrites.emplace_back(file.Buffer, static_cast<size_t>(file.BufferPosition));
    file.BufferPosition = 0;
    return gRefusedFrom != 0 && gWrites.size() >= gRefusedFrom ? ErrorCode::DiskFull : 0;
}

// Lines of the pass's output, and the output of each as the rules leave it.
const std::vector<std::string> kLines = {"a\r\n", "", "", std::string(300, 'x') + "\r\n", "", "#\r\n", "b\r\n"};

std::string Stream()
{
    std::string stream;
    for (const std::string& line : kLines)
        stream += line + "\r\n";
    return stream;
}

class DirectPassWithoutDirectAccess : public testing::Test {
protected:
    // The output is a character device, whose writes the test records, with bytes waiting. What
    // an earlier Open opened is given up first.
    void Open()
    {
        AbandonLineFile(input);
        AbandonLineFile(output);
        BindLineFile(input, folder / "in");
        OpenToRead(input);
        BindLineFile(output, kNullDevice);
        OpenToWrite(output);
        output.Transfer = RecordingDrain;
        output.Flush = RecordingDrain;
        WriteLineText(output, "waiting");
        gWrites.clear();
        gRefusedFrom = 0;
    }
    void SetUp() override { WriteBytes(folder / "in", ""); }
    void TearDown() override
    {
        AbandonLineFile(input);
        AbandonLineFile(output);
        PendingIoError = 0;
    }

    TTempFolder folder;
    TLineFile input;
    TLineFile output;
};

TEST_F(DirectPassWithoutDirectAccess, WritesLineByLineAsTheRecordWould)
{
    Open();
    for (const std::string& line : kLines) {
        WriteLineText(output, line);
        WriteLineEnd(output);
    }
    CloseLineFile(output);
    const std::vector<std::string> expected = gWrites;
    ASSERT_EQ(expected.size(), 9u);

    const std::string stream = Stream();
    for (const size_t piece : {1, 2, 3, 5, 128, 1000}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        Open();
        {
            TDirectPass pass(input, output);
            for (size_t at = 0; at < stream.size(); at += piece) {
                const size_t size = std::min(piece, stream.size() - at);
                std::memcpy(pass.OutputRoom(), stream.data() + at, size);
                pass.Advance(0, size);
            }
        }
        CloseLineFile(output);
        EXPECT_EQ(PendingIoError, 0);
        EXPECT_EQ(gWrites, expected);
    }
}

// A refused write ends the hand-over: nothing after it reaches the file, not even the line end
// of the line it cut.
TEST_F(DirectPassWithoutDirectAccess, WritesNothingAfterARefusedWrite)
{
    for (const size_t refused : {1, 2, 4}) {
        SCOPED_TRACE("write " + std::to_string(refused) + " refused");
        Open();
        gRefusedFrom = refused;
        const std::string stream = Stream();
        {
            TDirectPass pass(input, output);
            std::memcpy(pass.OutputRoom(), stream.data(), stream.size());
            pass.Advance(0, stream.size());
        }
        EXPECT_EQ(PendingIoError, ErrorCode::DiskFull);
        EXPECT_EQ(gWrites.size(), refused);
        PendingIoError = 0;
    }
}

}  // namespace
