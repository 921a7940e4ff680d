// The Win32 file services beyond what every platform shares (system_file_test.cpp): names that
// only the wide calls reach, share modes against another program's handle, a hidden output, and
// standard input in a process of its own (a file, a pipe, the null device, none). Wine differs
// from Windows where these tests allow for it: it has no console without a display, and a full
// disk cannot be had from inside a test program.

#include "child_process_win32.h"
#include "platform/files/error_codes.h"
#include "platform/files/system_file.h"
#include "test_support_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

namespace {

struct TNameCase {
    const char* Name;
    std::function<std::string(const TTempFolder&)> Path;
    // How the program is given the path, where that is spelt otherwise.
    std::function<std::string(const std::string&)> Spelt = [](const std::string& path) { return path; };
};

void PrintTo(const TNameCase& c, std::ostream* out) { *out << c.Name; }

class NamesBeyondTheCodePage : public testing::TestWithParam<TNameCase> {};

// The file is written and read under exactly the name given, as the system itself finds it.
TEST_P(NamesBeyondTheCodePage, AreWrittenAndReadUnderTheirOwnName)
{
    TTempFolder folder;
    const std::string path = GetParam().Path(folder);
    const std::string given = GetParam().Spelt(path);
    THandle handle = nullptr;
    ASSERT_EQ(OpenSystemFile(given, TFileAccess::Write, handle), 0);
    ASSERT_EQ(WriteSystemFile(handle, "written", 7), 0);
    ASSERT_EQ(CloseSystemFile(handle), 0);
    EXPECT_EQ(ReadNamed(path), "written");

    WriteNamed(path, "to be read");
    ASSERT_EQ(OpenSystemFile(given, TFileAccess::Read, handle), 0);
    char buffer[32];
    int count = 0;
    EXPECT_EQ(ReadSystemFile(handle, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "to be read");
    EXPECT_EQ(CloseSystemFile(handle), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, NamesBeyondTheCodePage, testing::Values(
    TNameCase{"LettersOfNoCodePage", NameOutsideEveryCodePage},
    TNameCase{"LongerThanMaxPath", [](auto& f) { return PathLongerThanMaxPath(f, "file.txt"); }},
    // The long form is taken as it stands: the name must be made whole before it goes there.
    TNameCase{"LongerThanMaxPathWithSlashesAndDots", [](auto& f) { return PathLongerThanMaxPath(f, "file.txt"); },
              [](const std::string& path) {
                  const size_t name = path.rfind('\\');
                  const size_t folder = path.rfind('\\', name - 1);
                  return path.substr(0, name) + "/./.." + path.substr(folder);
              }},
    TNameCase{"LongerThanMaxPathOutsideTheCodePage",
              [](auto& f) { return PathLongerThanMaxPath(f, "Αρχείο ფაილი 😀.txt"); }}),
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

// An existing hidden or system file is refused as creating it anew would be, and kept.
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

// Reads the whole standard input into "got" in the current folder; returns the first failing
// read's code, or 1000 and the code of an open that failed. A broken pipe is the end of a pipe's
// input, as the line files take it.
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

TEST_P(StandardInput, IsReadOrRefused)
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
    TStandardInputCase{"None", TChildInput::None, 1000 + ErrorCode::InvalidHandle, ""}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

}  // namespace
