#include "replace_all.h"

#include "lead_bytes.h"

namespace {

// The first occurrence of pattern at or after from that does not begin on the second byte of
// a double-byte character, or npos. Whether a position is such a second byte depends only on
// the run of lead bytes directly before it, counted back to from (where a character always
// begins): an odd run means it is. The run is followed forward, so the search stays linear
// however many lead bytes the text holds.
size_t FindCounting(std::string_view text, std::string_view pattern, size_t from)
{
    bool afterOddLeadRun = false;
    for (size_t position = from; position + pattern.size() <= text.size(); ++position) {
        if (!afterOddLeadRun && text.compare(position, pattern.size(), pattern) == 0)
            return position;
        const bool lead = IsLeadByte(static_cast<unsigned char>(text[position]));
        afterOddLeadRun = lead && !afterOddLeadRun;
    }
    return std::string_view::npos;
}

size_t FindOccurrence(std::string_view text, std::string_view pattern, size_t from)
{
    if (LeadBytes().none())
        return text.find(pattern, from);
    return FindCounting(text, pattern, from);
}

} // namespace

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    std::string result;
    size_t from = 0;
    while (from < text.size()) {
        const size_t found = FindOccurrence(text, pattern, from);
        if (found == std::string_view::npos)
            break;
        result.append(text, from, found - from);
        result.append(replacement);
        from = found + pattern.size();
    }
    if (from < text.size())
        result.append(text, from);
    return result;
}
