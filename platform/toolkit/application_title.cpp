#include "platform/toolkit/application_title.h"

namespace {

constexpr std::size_t kLongestPath = 255;

// Where the character after the one at `at` begins: past the UTF-8 continuation bytes that
// follow its first byte; `at` is not the terminating NUL.
const char* NextCharacter(const char* at)
{
    do {
        ++at;
    } while ((static_cast<unsigned char>(*at) & 0xC0) == 0x80);
    return at;
}

}  // namespace

std::string ApplicationTitle(std::string programPath)
{
    // Cut between two characters, so that no character is left in part.
    if (programPath.size() > kLongestPath) {
        std::size_t kept = 0;
        for (const char* at = programPath.c_str(); *at; at = NextCharacter(at)) {
            const auto next = static_cast<std::size_t>(NextCharacter(at) - programPath.c_str());
            if (next > kLongestPath)
                break;
            kept = next;
        }
        programPath.resize(kept);
    }
    const char* name = programPath.c_str();
    for (const char* at = name; *at; at = NextCharacter(at)) {
        if (*at == kPathSeparator)
            name = at + 1;
    }
    std::string title = name;
    for (const char* at = title.c_str(); *at; at = NextCharacter(at)) {
        if (*at == '.') {
            title.resize(static_cast<std::size_t>(at - title.c_str()));
            break;
        }
    }
    if (title.empty())
        return title;
    const auto first = static_cast<std::size_t>(NextCharacter(title.c_str()) - title.c_str());
    return title.substr(0, first) + LowerCase(title.substr(first));
}
