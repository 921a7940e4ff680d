/*
 * One function edits its own copy of the path, in steps that each build on the one before.
 */
#include "application_title.h"

#include <windows.h>

namespace {

constexpr std::size_t kLongestPath = 255;

}  // namespace

std::string ApplicationTitle(std::string programPath)
{
    if (programPath.size() > kLongestPath)
        programPath.resize(kLongestPath);
    // The ANSI version of this call may convert in place.
    OemToCharBuffA(programPath.data(), programPath.data(), static_cast<DWORD>(programPath.size()));

    const char* const start = programPath.c_str();
    const char* name = start;
    for (const char* at = start; *at; at = CharNextA(at)) {
        if (*at == '\\')
            name = at + 1;
    }
    std::string title = name;
    for (const char* at = title.c_str(); *at; at = CharNextA(at)) {
        if (*at == '.') {
            title.resize(static_cast<std::size_t>(at - title.c_str()));
            break;
        }
    }
    // A path ending in "\" leaves no name and so an empty title.
    if (!title.empty()) {
        char* const rest = CharNextA(title.data());
        // For "CONVERT" rest starts at "O" and 7 - 1 = 6 bytes are lowered.
        const auto restLength = static_cast<DWORD>(title.size() - static_cast<std::size_t>(rest - title.data()));
        CharLowerBuffA(rest, restLength);
    }
    return title;
}
