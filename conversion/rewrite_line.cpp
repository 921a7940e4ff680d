#include "rewrite_line.h"

#include "conversion_state.h"
#include "rules_in_one_pass.h"
#include "platform/text/byte_search.h"
#include "platform/text/lead_bytes.h"
#include "platform/text/replace_all.h"
#include "platform/text/string_list.h"

#include <array>
#include <string_view>

namespace {

struct TRule {
    std::string_view Pattern;
    std::string_view Replacement;
};

constexpr std::array<TRule, 5> kRules{{
    {"  ", " "},
    {"  ", " "},
    {"# ", ";"},
    {"#", ";"},
    {";/", "/"},
}};

// The rules exactly as stated: the text goes through the list before, between and after them.
// Lines that hold a line end, and lead bytes that the one pass cannot take, come this way.
void RewriteThroughList(std::string& line)
{
    TStringList WorkList;
    WorkList.SetText(line);
    for (const TRule& rule : kRules)
        WorkList.SetText(ReplaceAll(WorkList.Text(), rule.Pattern, rule.Replacement));
    line = WorkList.Text();
}

} // namespace

void RewriteLine()
{
    std::string& line = CurrentLine;
    const TLeadByteSet& leadBytes = LeadBytes();
    const char* const cut = FindFirstOf<'\0', '\r', '\n'>(line.data(), line.data() + line.size());
    if (!OnePassHolds(leadBytes) || (cut != line.data() + line.size() && *cut != '\0')) {
        RewriteThroughList(line);
        return;
    }
    const size_t length = static_cast<size_t>(cut - line.data());
    if (length == 0) {
        line.clear();
        return;
    }
    // Room for the CR LF first: from here on nothing can fail, so CurrentLine is either the old
    // line or the new one.
    line.reserve(length + 2);
    line.resize(length);
    RewriteInOnePass(line, leadBytes);
    line += "\r\n";
}
