/*
 * Makes links, counts handles and converts standard input in a child process through the Windows
 * API. Failed links throw, so a test does not go on without its file.
 */
#include "test_support.h"

#include "child_process_win32.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

const char* const kNullDevice = "NUL";

const int kNameTooLongCode = ERROR_FILENAME_EXCED_RANGE;

// The C++ library of MinGW makes no symbolic links; the system does.
bool MakeSymbolicLink(const std::string& target, const std::string& link)
{
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr)
        return false;
    // The system takes the link first and the target second, the reverse of this function; flag 0
    // makes a link to a file, not to a folder.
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

// RunChild below asks for this routine by name, so the two spellings must agree.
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
