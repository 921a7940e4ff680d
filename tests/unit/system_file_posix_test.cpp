// The POSIX file services beyond what every platform shares (system_file_test.cpp): FIFOs and
// devices, opening that never waits, the sharing rule for every kind of file, an output cut only
// when it holds bytes, writes that fail whole blocks at a time, and standard input in a process
// of its own.

#include "platform/files/error_codes.h"
#include "platform/files/system_file.h"
#include "test_support_posix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FIFOs: opening one that nobody is at the other end of fails at once instead of waiting.
struct TFifoCase {
    const char* Name;
    TFileAccess Access;
};

void PrintTo(const TFifoCase& c, std::ostream* out) { *out << c.Name; }

class OpenFifoRefusals : public testing::TestWithParam<TFifoCase> {};

TEST_P(OpenFifoRefusals, ArePipeNotConnected)
{
    TTempFolder folder;
    mkfifo((folder / "fifo").c_str(), 0600);
    THandle handle = nullptr;
    EXPECT_EQ(OpenSystemFile(folder / "fifo", GetParam().Access, handle), ErrorCode::PipeNotConnected);
    EXPECT_EQ(handle, nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fifos, OpenFifoRefusals, testing::Values(
    TFifoCase{"FifoWithoutReader", TFileAccess::Write},
    // Regression: a FIFO that nobody writes read as an empty input, which converted into a
    // result that looked whole.
    TFifoCase{"FifoWithoutWriter", TFileAccess::Read}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

TEST(OpenWithoutWaiting, FifoWithAWriterIsReadToItsEnd)
{
    TTempFolder folder;
    mkfifo((folder / "fifo").c_str(), 0600);
    const int writer = open((folder / "fifo").c_str(), O_RDWR);  // a reader and writer of its own
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "early", 5), 5);
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile(folder / "fifo", TFileAccess::Read, handle), 0);
    EXPECT_EQ(SystemFileType(handle), TFileType::Pipe);
    ASSERT_EQ(write(writer, " late", 5), 5);
    close(writer);
    std::string got;
    char buffer[128];
    int count = 0;
    do {
        ASSERT_EQ(ReadSystemFile(handle, buffer, sizeof buffer, count), 0);
        got.append(buffer, static_cast<size_t>(count));
    } while (count > 0);
    EXPECT_EQ(got, "early late");
    EXPECT_EQ(CloseSystemFile(handle), 0);
}

TEST(OpenOnAReadOnlyFileSystem, IsAccessDenied)
{
    TScratchMount mount("size=64k");
    if (const std::string why = TScratchMount::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(mount.Mounted()) << "root could not mount a tmpfs";
    WriteBytes(mount / "file", "x");
    ASSERT_TRUE(mount.Remount("size=64k", true));
    THandle handle = nullptr;
    EXPECT_EQ(OpenSystemFile(mount / "file", TFileAccess::Write, handle), ErrorCode::AccessDenied);
    EXPECT_EQ(OpenSystemFile(mount / "new", TFileAccess::Write, handle), ErrorCode::AccessDenied);
    EXPECT_EQ(ReadBytes(mount / "file"), "x");
}

// Locks cover regular files only. Regression: an output name that led to the very FIFO or
// device being read was opened and written into it (a FIFO fed itself and hung the program).
struct TSameObjectCase {
    const char* Name;
    std::function<std::string(const TTempFolder&)> Make;  // makes the object, returns its path
};

void PrintTo(const TSameObjectCase& c, std::ostream* out) { *out << c.Name; }

class SharingOfAnyKindOfFile : public testing::TestWithParam<TSameObjectCase> {};

TEST_P(SharingOfAnyKindOfFile, RefusesAWriterOfAFileOpenHere)
{
    TTempFolder folder;
    const std::string object = GetParam().Make(folder);
    // Keeps a FIFO fed and read, so that it can be opened both ways.
    const int holder = open(object.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(write(holder, "x", 1), 1);
    std::filesystem::create_symlink(object, folder / "in");
    std::filesystem::create_symlink(object, folder / "out");
    THandle input = nullptr;
    THandle output = nullptr;
    ASSERT_EQ(OpenSystemFile(folder / "in", TFileAccess::Read, input), 0);
    EXPECT_EQ(OpenSystemFile(folder / "out", TFileAccess::Write, output), ErrorCode::SharingViolation);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(CloseSystemFile(input), 0);
    ASSERT_EQ(OpenSystemFile(folder / "out", TFileAccess::Write, output), 0) << "free again once closed";
    EXPECT_EQ(CloseSystemFile(output), 0);
    close(holder);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, SharingOfAnyKindOfFile, testing::Values(
    TSameObjectCase{"Fifo", [](const TTempFolder& f) {
        mkfifo((f / "fifo").c_str(), 0600);
        return f / "fifo";
    }},
    TSameObjectCase{"CharacterDevice", [](const TTempFolder&) { return std::string("/dev/null"); }},
    TSameObjectCase{"RegularFile", [](const TTempFolder& f) {
        WriteBytes(f / "file", "x");
        return f / "file";
    }}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Opening for writing empties an output that holds bytes, and cuts nothing that holds none: a
// file cut to zero is flushed at close on some file systems. A cut shows as a new modification
// time even where the size stays 0.
struct TEmptyingCase {
    const char* Name;
    const char* Existing;  // null: no file yet
    bool Cut;
};

void PrintTo(const TEmptyingCase& c, std::ostream* out) { *out << c.Name; }

class OpeningForWriting : public testing::TestWithParam<TEmptyingCase> {};

TEST_P(OpeningForWriting, CutsOnlyAnOutputThatHoldsBytes)
{
    TTempFolder folder;
    const std::string path = folder / "out";
    constexpr time_t kLongAgo = 1000000000;
    if (GetParam().Existing) {
        WriteBytes(path, GetParam().Existing);
        const struct timespec times[2] = {{kLongAgo, 0}, {kLongAgo, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile(path, TFileAccess::Write, handle), 0);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
    if (GetParam().Existing) {
        EXPECT_EQ(status.st_mtime != kLongAgo, GetParam().Cut);
    }
    EXPECT_EQ(CloseSystemFile(handle), 0);
    EXPECT_EQ(ReadBytes(path), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Outputs, OpeningForWriting, testing::Values(
    TEmptyingCase{"Created", nullptr, false},
    // Regression: an output that was empty already was cut to zero again, and flushed at close.
    TEmptyingCase{"EmptyIsNotCut", "", false},
    TEmptyingCase{"HoldingBytesIsEmptied", "old contents", true}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

std::string Block(int index) { return std::string(128, static_cast<char>('A' + index % 26)); }

// A device that refuses every write gets it refused at once, not gathered.
TEST(Writing, FullDeviceRefusesTheFirstBlock)
{
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile("/dev/full", TFileAccess::Write, handle), 0);
    EXPECT_EQ(SystemFileType(handle), TFileType::Char);
    EXPECT_EQ(WriteSystemFile(handle, Block(0).data(), 128), ErrorCode::DiskFull);
    EXPECT_EQ(CloseSystemFile(handle), 0);
}

// A file system that fills up in the middle of a gathered write: the file is cut back to the
// whole blocks that reached it, and the failure is told at the next call or at close.
class WritingToAFullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = TScratchMount::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(mount.Mounted()) << "root could not mount a tmpfs";
        ASSERT_EQ(OpenSystemFile(mount / "out", TFileAccess::Write, handle), 0);
    }
    // Hands over blocks until one is refused; returns how many were taken.
    int WriteUntilRefused(int limit, int& code)
    {
        for (int index = 0; index < limit; ++index) {
            code = WriteSystemFile(handle, Block(index).data(), 128);
            if (code != 0)
                return index;
        }
        code = 0;
        return limit;
    }
    void ExpectWholeBlocksOnly()
    {
        const std::string written = ReadBytes(mount / "out");
        ASSERT_GT(written.size(), 0u);
        ASSERT_EQ(written.size() % 128, 0u);
        for (size_t block = 0; block < written.size() / 128; ++block)
            ASSERT_EQ(written.substr(block * 128, 128), Block(static_cast<int>(block)));
    }

    TScratchMount mount{"size=24k"};
    THandle handle = nullptr;
};

TEST_F(WritingToAFullDisk, ToldAtTheNextCall)
{
    int code = 0;
    const int taken = WriteUntilRefused(2000, code);
    EXPECT_EQ(code, ErrorCode::DiskFull);
    EXPECT_GT(taken, 24 * 1024 / 128) << "blocks are gathered, so more are taken than fit";
    EXPECT_EQ(CloseSystemFile(handle), 0);
    ExpectWholeBlocksOnly();
    EXPECT_EQ(ReadBytes(mount / "out").size(), 24u * 1024);
}

TEST_F(WritingToAFullDisk, ToldAtClose)
{
    int code = 0;
    EXPECT_EQ(WriteUntilRefused(300, code), 300);  // 37.5 KiB: gathered, none written yet
    EXPECT_EQ(CloseSystemFile(handle), ErrorCode::DiskFull);
    ExpectWholeBlocksOnly();
}

// A file-size limit that is no multiple of 128 stops a write in the middle of a block, on any
// file system and without root. Regression: the limit's signal ended the process, with a partial
// block on disk.
struct TSizeLimitCase {
    const char* Name;
    int Blocks;        // handed over one at a time
    bool ToldAtClose;  // all gathered: the failure comes when they are written out at close
};

void PrintTo(const TSizeLimitCase& c, std::ostream* out) { *out << c.Name; }

class WritingPastTheFileSizeLimit : public testing::TestWithParam<TSizeLimitCase> {};

TEST_P(WritingPastTheFileSizeLimit, LeavesWholeBlocksAndSaysFileTooLarge)
{
    TTempFolder folder;
    constexpr unsigned long kLimit = 1000;  // 7 whole blocks and 104 bytes of an eighth
    const int status = RunInChild(folder.Path(), "", [&] {
        if (!LimitFileSize(kLimit))
            return 90;
        THandle handle = nullptr;
        if (OpenSystemFile(folder / "out", TFileAccess::Write, handle) != 0)
            return 91;
        int code = 0;
        for (int index = 0; index < GetParam().Blocks && code == 0; ++index)
            code = WriteSystemFile(handle, Block(index).data(), 128);
        const int closeCode = CloseSystemFile(handle);
        return GetParam().ToldAtClose ? (code == 0 ? closeCode : 92) : (closeCode == 0 ? code : 93);
    });
    EXPECT_EQ(status, ErrorCode::FileTooLarge);
    const std::string written = ReadBytes(folder / "out");
    ASSERT_EQ(written.size(), 7u * 128);
    for (int block = 0; block < 7; ++block)
        EXPECT_EQ(written.substr(block * 128, 128), Block(block));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, WritingPastTheFileSizeLimit, testing::Values(
    TSizeLimitCase{"ToldAtTheNextCall", 2000, false},
    TSizeLimitCase{"ToldAtClose", 20, true}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Regression: a pipe whose reader had gone read as "I/O error 31".
TEST(Writing, PipeWithoutReaderIsABrokenPipe)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile("/proc/self/fd/" + std::to_string(ends[1]), TFileAccess::Write, handle), 0);
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(WriteSystemFile(handle, Block(0).data(), 128), ErrorCode::BrokenPipe);
    EXPECT_EQ(CloseSystemFile(handle), 0);
}

struct TStandardInputCase {
    const char* Name;
    bool Redirected;  // from a regular file; otherwise standard input is closed
    int Code;
};

void PrintTo(const TStandardInputCase& c, std::ostream* out) { *out << c.Name; }

class StandardInput : public testing::TestWithParam<TStandardInputCase> {};

TEST_P(StandardInput, ReadsTheRedirectedFileOrFailsWhenClosed)
{
    TTempFolder folder;
    const std::string text(300, 's');
    WriteBytes(folder / "stdin", text);
    WriteBytes(folder / "unrelated", "not the input");
    const int status = RunInChild(folder.Path(), GetParam().Redirected ? folder / "stdin" : "", [&] {
        HoldStandardStreams();
        THandle unrelated = nullptr;  // must not take the place of a closed standard input
        if (OpenSystemFile(folder / "unrelated", TFileAccess::Read, unrelated) != 0)
            return 98;
        THandle input = nullptr;
        if (const int code = OpenStandardFile(TFileAccess::Read, input))
            return code;
        std::string got;
        char buffer[128];
        int count = 0;
        do {
            if (ReadSystemFile(input, buffer, sizeof buffer, count) != 0)
                return 97;
            got.append(buffer, static_cast<size_t>(count));
        } while (count > 0);
        return got == text ? 0 : 99;
    });
    EXPECT_EQ(status, GetParam().Code);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, StandardInput, testing::Values(
    TStandardInputCase{"RedirectedFromAFile", true, 0},
    TStandardInputCase{"Closed", false, ErrorCode::InvalidHandle}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Regression: with a terminal as standard input, the first read waited for someone to type,
// and the window froze. A windowed program has no console to read: the stream is refused.
TEST(StandardInputFromATerminal, IsNoInput)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    TTempFolder folder;
    const int status = RunInChild(folder.Path(), ptsname(terminal), [] {
        THandle input = nullptr;
        return OpenStandardFile(TFileAccess::Read, input);
    });
    close(terminal);
    EXPECT_EQ(status, ErrorCode::InvalidHandle);
}

}  // namespace
