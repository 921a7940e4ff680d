#include "platform/toolkit/application_title.h"

namespace {

constexpr std::size_t kLongestPath = 255;

}  // namespace

std::string ApplicationTitle(std::string programPath)
{
    if (programPath.size() > kLongestPath)
        programPath.resize(kLongestPath);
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
