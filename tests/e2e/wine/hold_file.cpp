// Holds a file open as a program that works on it does, for the end-to-end tests under Wine:
// others may read it, none may write, rename or remove it. It prints "held" once the file is
// open and keeps it until a second file, the release, exists (a pipe's end would not do: Wine's
// background processes keep what they inherit open). The exit code is 0, or 1 when the file
// could not be opened. Unlike a running program under Wine, whose file can be removed, this
// makes a removal fail as Windows makes it fail.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: e2e_hold_file FILE RELEASE\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(FromUtf8(argv[1]).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "%s could not be opened (code %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    const std::wstring release = FromUtf8(argv[2]);
    while (GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES)
        Sleep(50);
    CloseHandle(file);
    return 0;
}
