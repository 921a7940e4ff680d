#include "failure_text.h"

#include "platform/text/lead_bytes.h"

namespace {

// Walks the characters from the start, since only then is a trail byte told from a lead byte.
std::size_t LastCharacterStart(const std::string& text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        start = i;
        const bool doubleByte = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        i += doubleByte ? 2 : 1;
    }
    return start;
}

}  // namespace

std::string FailureDisplayText(const std::string& message)
{
    if (message.empty())
        return message;
    const auto last = static_cast<unsigned char>(message[LastCharacterStart(message)]);
    return last > '.' ? message + "." : message;
}
