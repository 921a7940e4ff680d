// The file services on every platform: the code each refusal of a name gets, "others may read,
// nobody else may write" under every name of a file, an output emptied and its blocks gathered
// until close, a device written straight through, and the file under the cache written at the
// offsets the cache gives. What only one platform has is tested in system_file_posix_test.cpp and
// system_file_win32_test.cpp; links and the system's own codes come from the platform's test
// helpers.

#include "platform/files/error_codes.h"
#include "platform/files/system_calls.h"
#include "platform/files/system_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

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
    TOpenCase{"MissingFileInCurrentFolder", [](auto&) { return std::string("zamena-missing"); }, TFileAccess::Read,
              ErrorCode::FileNotFound},
    TOpenCase{"MissingFolderReading", [](auto& f) { return f / "missing/file"; }, TFileAccess::Read,
              ErrorCode::PathNotFound},
    TOpenCase{"MissingFolderWriting", [](auto& f) { return f / "missing/file"; }, TFileAccess::Write,
              ErrorCode::PathNotFound},
    TOpenCase{"FileUsedAsFolder", [](auto& f) { return f / "file/x"; }, TFileAccess::Read, ErrorCode::PathNotFound},
    TOpenCase{"NameTooLong", [](auto& f) { return f / std::string(300, 'n'); }, TFileAccess::Write, kNameTooLongCode},
    TOpenCase{"NulInsideTheNameReading", [](auto& f) { return f / std::string("file\0tail", 9); }, TFileAccess::Read,
              ErrorCode::PathNotFound},
    TOpenCase{"NulInsideTheNameWriting", [](auto& f) { return f / std::string("file\0tail", 9); },
              TFileAccess::Write, ErrorCode::PathNotFound},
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
    MakeHardLink(folder / "file", folder / "hardlink");
    if (!MakeSymbolicLink(folder / "file", folder / "symlink") && std::string(GetParam().SecondName) == "symlink")
        GTEST_SKIP() << "no symbolic link that opening follows on this system";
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
    TSharingCase{"WriterThroughSymlink", TFileAccess::Read, TFileAccess::Write, "symlink",
                 ErrorCode::SharingViolation},
    TSharingCase{"WriterThroughHardLink", TFileAccess::Read, TFileAccess::Write, "hardlink",
                 ErrorCode::SharingViolation},
    TSharingCase{"ReaderAfterWriter", TFileAccess::Write, TFileAccess::Read, "hardlink",
                 ErrorCode::SharingViolation}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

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

// An output is emptied only once every check has passed (the refusals above leave it as it was);
// the blocks handed over then wait in the cache until close.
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

// The file under the cache takes each write at the offset it is given, wherever the last one
// left the file pointer: the cache, not the system, says where its blocks go.
TEST(StorageUnderTheCache, WritesAtTheOffsetGivenWhereverTheFileStands)
{
    TTempFolder folder;
    TNativeFile file;
    ASSERT_EQ(SystemCalls::OpenNamed(folder / "file", TFileAccess::Write, kNewFilePermissions, file), 0);
    int done = 0;
    EXPECT_EQ(file.WriteAt("abcdef", 6, 0, done), 0);
    EXPECT_EQ(file.WriteAt("XY", 2, 2, done), 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(file.WriteAt("gh", 2, 6, done), 0);
    EXPECT_EQ(SystemCalls::Close(file), 0);
    EXPECT_EQ(ReadBytes(folder / "file"), "abXYefgh");
}

}  // namespace
