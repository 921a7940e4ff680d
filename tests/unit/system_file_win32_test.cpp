// The Win32 file services: the codes of GetLastError for each refusal, "others may read, nobody
// else may write" under every name of a file, an output emptied only once it may be, the kind of
// each handle, and standard input in a process of its own (a file, a pipe, the null device,
// none). Wine differs from Windows where these tests allow for it: it has no console without a
// display, and a full disk cannot be had from inside a test program.

#include "child_process_win32.h"
#include "platform/files/error_codes.h"
#include "platform/files/system_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kNameTooLong = ERROR_FILENAME_EXCED_RANGE;

struct TOpenCase {
    const char* Name;
    std::function<std::string(const TTempFolder&)> Path;
    TFileAccess Access;
    int Code;
};

void PrintTo(const TOpenCase& c, std::ostream* out) { *out << c.Name; }

class OpenRefusals : public testing::TestWithParam<TOpenCase> {};

TEST_P(OpenRefusals, GiveTheCodeOfTheSystem)
{
    TTempFolder folder;
    WriteBytes(folder / "file", "x");
    std::filesystem::create_directory(folder / "folder");
    THandle handle = nullptr;
    EXPECT_EQ(OpenSystemFile(GetParam().Path(folder), GetParam().Access, handle), GetParam().Code);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(ReadBytes(folder / "file"), "x");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, OpenRefusals, testing::Values(
    TOpenCase{"MissingFile", [](auto& f) { return f / "missing"; }, TFileAccess::Read, ErrorCode::FileNotFound},
    TOpenCase{"MissingFolderReading", [](auto& f) { return f / "missing/file"; }, TFileAccess::Read,
              ErrorCode::PathNotFound},
    TOpenCase{"MissingFolderWriting", [](auto& f) { return f / "missing/file"; }, TFileAccess::Write,
              ErrorCode::PathNotFound},
    TOpenCase{"FileUsedAsFolder", [](auto& f) { return f / "file/x"; }, TFileAccess::Read, ErrorCode::PathNotFound},
    TOpenCase{"NameTooLong", [](auto& f) { return f / std::string(300, 'n'); }, TFileAccess::Write, kNameTooLong},
    TOpenCase{"NulInsideTheName", [](auto& f) { return f / std::string("file\0tail", 9); }, TFileAccess::Write,
              ErrorCode::PathNotFound},
    TOpenCase{"FolderForReading", [](auto& f) { return f / "folder"; }, TFileAccess::Read, ErrorCode::AccessDenied},
    TOpenCase{"FolderForWriting", [](auto& f) { return f / "folder"; }, TFileAccess::Write,
              ErrorCode::AccessDenied}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Others may read a file while it is open; nobody else may write it, under any of its names.
struct TSharingCase {
    const char* Name;
    TFileAccess First;
    TFileAccess Second;
    const char* SecondName;  // "file", or a link to it
    int Code;
};

void PrintTo(const TSharingCase& c, std::ostream* out) { *out << c.Name; }

class Sharing : public testing::TestWithParam<TSharingCase> {};

TEST_P(Sharing, LetsOthersReadButNotWrite)
{
    TTempFolder folder;
    WriteBytes(folder / "file", "contents");
    ASSERT_TRUE(CreateHardLinkA((folder / "hardlink").c_str(), (folder / "file").c_str(), nullptr));
    THandle first = nullptr;
    THandle second = nullptr;
    ASSERT_EQ(OpenSystemFile(folder / "file", GetParam().First, first), 0);
    EXPECT_EQ(OpenSystemFile(folder / GetParam().SecondName, GetParam().Second, second), GetParam().Code);
    if (second)
        CloseSystemFile(second);
    CloseSystemFile(first);
    if (GetParam().First == TFileAccess::Read) {
        EXPECT_EQ(ReadBytes(folder / "file"), "contents") << "a refused writer must not empty the file";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Handles, Sharing, testing::Values(
    TSharingCase{"TwoReaders", TFileAccess::Read, TFileAccess::Read, "file", 0},
    TSharingCase{"WriterAfterReader", TFileAccess::Read, TFileAccess::Write, "file", ErrorCode::SharingViolation},
    TSharingCase{"WriterThroughHardLink", TFileAccess::Read, TFileAccess::Write, "hardlink",
                 ErrorCode::SharingViolation},
    TSharingCase{"ReaderAfterWriter", TFileAccess::Write, TFileAccess::Read, "hardlink",
                 ErrorCode::SharingViolation}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

// Another program that holds the file for writing keeps this one from reading or writing it.
TEST(SharingWithOtherHandles, AFileHeldForWritingIsRefused)
{
    TTempFolder folder;
    WriteBytes(folder / "file", "contents");
    const HANDLE writer = CreateFileA((folder / "file").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    THandle handle = nullptr;
    EXPECT_EQ(OpenSystemFile(folder / "file", TFileAccess::Read, handle), ErrorCode::SharingViolation);
    EXPECT_EQ(OpenSystemFile(folder / "file", TFileAccess::Write, handle), ErrorCode::SharingViolation);
    CloseHandle(writer);
    EXPECT_EQ(ReadBytes(folder / "file"), "contents");
}

TEST(SharingAfterClose, FileCanBeOpenedAgain)
{
    TTempFolder folder;
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile(folder / "file", TFileAccess::Write, handle), 0);
    EXPECT_EQ(CloseSystemFile(handle), 0);
    ASSERT_EQ(OpenSystemFile(folder / "file", TFileAccess::Write, handle), 0);
    EXPECT_EQ(CloseSystemFile(handle), 0);
}

std::string Block(int index) { return std::string(128, static_cast<char>('A' + index % 26)); }

// An output is opened without emptying, checked, and only then emptied: what creating it anew
// would refuse is refused, and the file stays as it was.
TEST(OutputEmptying, EmptiesAnExistingFileAndWritesTheBlocksAtClose)
{
    TTempFolder folder;
    WriteBytes(folder / "out", std::string(5000, 'o'));
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile(folder / "out", TFileAccess::Write, handle), 0);
    EXPECT_EQ(SystemFileType(handle), TFileType::Disk);
    EXPECT_EQ(ReadBytes(folder / "out"), "");
    std::string expected;
    for (int index = 0; index < 20; ++index) {
        ASSERT_EQ(WriteSystemFile(handle, Block(index).data(), 128), 0);
        expected += Block(index);
    }
    EXPECT_EQ(ReadBytes(folder / "out"), "") << "gathered until close";
    EXPECT_EQ(CloseSystemFile(handle), 0);
    EXPECT_EQ(ReadBytes(folder / "out"), expected);
}

TEST(OutputEmptying, AnExistingHiddenOutputIsRefusedAndKept)
{
    TTempFolder folder;
    WriteBytes(folder / "out", "hidden contents");
    ASSERT_TRUE(SetFileAttributesA((folder / "out").c_str(), FILE_ATTRIBUTE_HIDDEN));
    THandle handle = nullptr;
    EXPECT_EQ(OpenSystemFile(folder / "out", TFileAccess::Write, handle), ErrorCode::AccessDenied);
    SetFileAttributesA((folder / "out").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(folder / "out"), "hidden contents");
}

// The null device is a character device: written straight through, read as empty.
TEST(Devices, NullDeviceIsACharacterDeviceWrittenStraightThrough)
{
    THandle output = nullptr;
    ASSERT_EQ(OpenSystemFile(kNullDevice, TFileAccess::Write, output), 0);
    EXPECT_EQ(SystemFileType(output), TFileType::Char);
    EXPECT_EQ(WriteSystemFile(output, Block(0).data(), 128), 0);
    EXPECT_EQ(CloseSystemFile(output), 0);
    THandle input = nullptr;
    ASSERT_EQ(OpenSystemFile(kNullDevice, TFileAccess::Read, input), 0);
    char buffer[128];
    int count = -1;
    EXPECT_EQ(ReadSystemFile(input, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CloseSystemFile(input), 0);
}

// Reads the whole standard input into "got" in the current folder; returns the first failing
// read's code. A broken pipe is the end of a pipe's input, as the line files take it.
CHILD_ROUTINE(ReadStandardInput)
{
    THandle input = nullptr;
    if (const int code = OpenStandardFile(TFileAccess::Read, input))
        return 1000 + code;
    std::string got;
    char buffer[128];
    int count = 0;
    do {
        const int code = ReadSystemFile(input, buffer, sizeof buffer, count);
        if (code == ErrorCode::BrokenPipe)
            break;
        if (code != 0)
            return code;
        got.append(buffer, static_cast<size_t>(count));
    } while (count > 0);
    CloseSystemFile(input);
    WriteBytes("got", got);
    return 0;
}

struct TStandardInputCase {
    const char* Name;
    TChildInput Input;
    int Code;
    std::string Got;  // what was read, when it succeeded
};

const std::string kRedirected = "redirected\r\n" + std::string(300, 's');

void PrintTo(const TStandardInputCase& c, std::ostream* out) { *out << c.Name; }

class StandardInput : public testing::TestWithParam<TStandardInputCase> {};

TEST_P(StandardInput, IsReadOrFailsAtItsFirstRead)
{
    TTempFolder folder;
    TChildStart start;
    start.Folder = folder.Path();
    start.Input = GetParam().Input;
    start.InputFile = folder / "stdin";
    start.PipeBytes = "piped\r\nbytes";
    WriteBytes(folder / "stdin", kRedirected);
    ASSERT_EQ(RunChild("ReadStandardInput", start), GetParam().Code);
    if (GetParam().Code == 0) {
        EXPECT_EQ(ReadBytes(folder / "got"), GetParam().Got);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, StandardInput, testing::Values(
    TStandardInputCase{"RedirectedFromAFile", TChildInput::File, 0, kRedirected},
    TStandardInputCase{"FromAPipe", TChildInput::Pipe, 0, "piped\r\nbytes"},
    TStandardInputCase{"FromTheNullDevice", TChildInput::NullDevice, 0, ""},
    TStandardInputCase{"None", TChildInput::None, ErrorCode::InvalidHandle, ""}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

}  // namespace
