#include "rewrite_line.h"

#include "conversion_state.h"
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
void RewriteThroughList(std::string& line)
{
    TStringList WorkList;
    WorkList.SetText(line);
    for (const TRule& rule : kRules)
        WorkList.SetText(ReplaceAll(WorkList.Text(), rule.Pattern, rule.Replacement));
    line = WorkList.Text();
}

// The same result in one pass over a line that holds no line end, without a list. Its rules
// never make, remove or reach across a line end, so the passes through the list after the
// first change nothing, and the five rules come to this, per character:
//   - a run of n spaces leaves n/4 rounded up;
//   - "#" becomes ";", and eats the first space of the run that follows it (if any);
//   - a ";" directly before a "/" in that result is dropped, in one sweep from the left.
// A lead byte and the byte after it are one character that no rule touches. This holds as long
// as no lead byte is a space, "#", ";", "/", CR or LF (see UsesOnePass).
void RewriteInOnePass(std::string& line, const TLeadByteSet& leadBytes)
{
    const size_t size = line.size();
    size_t read = 0;
    size_t written = 0;
    bool semicolonLast = false;  // the last character written is a one-byte ";"
    auto put = [&](char byte) { line[written++] = byte; };
    while (read < size) {
        const char byte = line[read];
        if (leadBytes[static_cast<unsigned char>(byte)] && read + 1 < size) {
            put(line[read]);
            put(line[read + 1]);
            read += 2;
            semicolonLast = false;
            continue;
        }
        ++read;
        if (byte == ' ' || byte == '#') {
            size_t spaces = byte == ' ' ? 1 : 0;
            while (read < size && line[read] == ' ') {
                ++spaces;
                ++read;
            }
            size_t kept = (spaces + 3) / 4;
            if (byte == '#') {
                put(';');
                kept -= kept > 0 ? 1 : 0;
            }
            for (size_t i = 0; i < kept; ++i)
                put(' ');
            semicolonLast = byte == '#' && kept == 0;
            continue;
        }
        if (byte == '/' && semicolonLast)
            --written;
        put(byte);
        semicolonLast = byte == ';';
    }
    line.resize(written);
}

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool UsesOnePass(std::string_view line, const TLeadByteSet& leadBytes)
{
    for (unsigned char byte : {' ', '#', ';', '/', '\r', '\n'}) {
        if (leadBytes[byte])
            return false;
    }
    return !HoldsLineEnd(line);
}

} // namespace

void RewriteLine()
{
    std::string& line = CurrentLine;
    const TLeadByteSet& leadBytes = LeadBytes();
    if (!UsesOnePass(line, leadBytes)) {
        RewriteThroughList(line);
        return;
    }
    const size_t nul = line.find('\0');
    const size_t length = nul == std::string::npos ? line.size() : nul;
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
