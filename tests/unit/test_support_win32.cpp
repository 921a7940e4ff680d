/*
 * Makes, reads and writes files under names given as UTF-8, links files, counts the process's open
 * handles and runs a conversion in a child process. ReadNamed, WriteNamed and
 * PathLongerThanMaxPath reach the system through Extended, so they need absolute paths, while the
 * two link helpers hand their bytes to the narrow calls unconverted. A file, folder or link that
 * cannot be opened or made throws std::runtime_error with the path in its message.
 */
#include "test_support_win32.h"

#include "child_process_win32.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

// Wine's ntdll exports this function and the one of Windows does not, so finding it tells the two
// apart.
bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

std::wstring Wide(const std::string& utf8)
{
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // The first call only measures. It gives 0 for malformed UTF-8 and for an empty string alike,
    // so both are refused here before anything is allocated.
    if (utf8.empty() || length == 0)
        throw std::runtime_error("no UTF-8: " + utf8);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// The extended form of an absolute path: taken as it stands, so with backslashes only.
std::wstring Extended(const std::string& path)
{
    std::wstring wide = Wide(path);
    for (wchar_t& unit : wide) {
        if (unit == L'/')
            unit = L'\\';
    }
    return L"\\\\?\\" + wide;
}

class THeldFile {
public:
    THeldFile(const std::string& path, DWORD access, DWORD disposition)
        : handle_(CreateFileW(Extended(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        // Throwing from the constructor means the destructor never runs, so CloseHandle only ever
        // gets a handle that was really opened.
        if (handle_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open " + path + " (code " + std::to_string(GetLastError()) + ")");
    }
    ~THeldFile() { CloseHandle(handle_); }
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;

    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

const char* const kNullDevice = "NUL";

// A part of a name longer than the file system takes (255 characters): Windows refuses it as no
// valid name; under Wine the Linux file system has no such file.
const int kNameTooLongCode = UnderWine() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME;

std::string NameOutsideEveryCodePage(const TTempFolder& folder) { return folder / "Αρχείο ფაილი 😀.txt"; }

std::string PathLongerThanMaxPath(const TTempFolder& folder, const std::string& fileName)
{
    // Each pass adds a backslash and 100 letters, so the three folders alone add 303 characters,
    // past 260 however short the starting folder is. CreateDirectoryW also fails for a folder that
    // already exists, so a second call with the same folder throws.
    std::string path = folder.Path();
    for (char letter : {'a', 'b', 'c'}) {
        path += "\\" + std::string(100, letter);
        if (!CreateDirectoryW(Extended(path).c_str(), nullptr))
            throw std::runtime_error("cannot make " + path);
    }
    return path + "\\" + fileName;
}

std::string ReadNamed(const std::string& path)
{
    const THeldFile file(path, GENERIC_READ, OPEN_EXISTING);
    std::string bytes;
    char buffer[4096];
    DWORD count = 0;
    // At the end of the file ReadFile succeeds with a count of 0, which ends the loop.
    while (ReadFile(file.Handle(), buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    return bytes;
}

void WriteNamed(const std::string& path, const std::string& bytes)
{
    const THeldFile file(path, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD written = 0;
    if (!WriteFile(file.Handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write " + path);
}

// The C++ library of MinGW makes no symbolic links; the system does.
bool MakeSymbolicLink(const std::string& target, const std::string& link)
{
    // False tells the caller that no link was made, so it must not go on to use one.
    if (UnderWine())
        return false;
    if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), 0))
        throw std::runtime_error("cannot link " + link + " to " + target);
    return true;
}

void MakeHardLink(const std::string& target, const std::string& link)
{
    if (!CreateHardLinkA(link.c_str(), target.c_str(), nullptr))
        throw std::runtime_error("cannot link " + link + " to " + target);
}

size_t OpenHandleCount()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

namespace {

// The routine's name is repeated as a string in ConvertStandardInputInChild, so the two must
// change together. The result is 0 when RunConversion returns something empty and 1 otherwise.
CHILD_ROUTINE(ConvertStandardInput) { return RunConversion("").empty() ? 0 : 1; }

}  // namespace

int ConvertStandardInputInChild(const std::string& folder, const std::string& stdinPath)
{
    TChildStart start;
    start.Folder = folder;
    start.Input = TChildInput::File;
    start.InputFile = stdinPath;
    return RunChild("ConvertStandardInput", start);
}
