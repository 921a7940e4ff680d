/*
 * Works out expected results by plain searching and copying. ConvertedLiterally cuts an input into
 * lines and gives each to RewrittenLiterally, which alternates ReplaceAllLiterally with a pass
 * through TStringList. The replacing reads the process-wide lead bytes, so these must be set
 * before a call.
 */
#include "literal_rules.h"

#include "platform/text/lead_bytes.h"

namespace {

bool EndsPiece(char byte) { return byte == '\0' || byte == '\r' || byte == '\n'; }

}  // namespace

void TStringList::SetText(std::string_view text)
{
    pieces_.clear();
    // The end of the text counts as a NUL byte: both end the walk.
    auto byteAt = [&](size_t position) { return position < text.size() ? text[position] : '\0'; };
    size_t position = 0;
    while (byteAt(position) != '\0') {
        size_t end = position;
        while (!EndsPiece(byteAt(end)))
            ++end;
        pieces_.emplace_back(text.substr(position, end - position));
        position = end;
        // Two separate checks let CR LF count as one line end, while LF CR counts as two and
        // leaves an empty piece between them.
        if (byteAt(position) == '\r')
            ++position;
        if (byteAt(position) == '\n')
            ++position;
    }
}

std::string TStringList::Text() const
{
    size_t size = 0;
    for (const std::string& piece : pieces_)
        size += piece.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& piece : pieces_) {
        text += piece;
        text += "\r\n";
    }
    return text;
}

// Each candidate occurrence looks back to the search position and counts the lead bytes directly
// before it.
std::string ReplaceAllLiterally(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    std::string result;
    size_t from = 0;
    size_t candidate = 0;
    while ((candidate = text.find(pattern, candidate)) != std::string::npos) {
        size_t leadRun = 0;
        // Stops at from, so bytes of an earlier match are not counted.
        while (candidate - leadRun > from && IsLeadByte(static_cast<unsigned char>(text[candidate - leadRun - 1])))
            ++leadRun;
        if (leadRun % 2 == 1) {
            ++candidate;  // begins on the second byte of a character
            continue;
        }
        result += text.substr(from, candidate - from) + replacement;
        // Goes on behind the match, so a replacement is not searched again: five spaces become
        // three, not one.
        from = candidate = candidate + pattern.size();
    }
    return result + text.substr(from);
}

std::string RewrittenLiterally(const std::string& line)
{
    // The order matters: "# " must come before "#", or its space would stay, and ";/" comes last,
    // so "#/" turns into ";/" and then "/".
    static const char* const rules[5][2] = {{"  ", " "}, {"  ", " "}, {"# ", ";"}, {"#", ";"}, {";/", "/"}};
    TStringList list;
    list.SetText(line);
    for (const auto& rule : rules)
        list.SetText(ReplaceAllLiterally(list.Text(), rule[0], rule[1]));
    return list.Text();
}

std::string ConvertedLiterally(const std::string& input)
{
    std::string output;
    size_t at = 0;
    while (at < input.size()) {
        size_t lineEnd = input.find('\n', at);
        if (lineEnd == std::string::npos)
            lineEnd = input.size();
        std::string line = input.substr(at, lineEnd - at);
        line = line.substr(0, line.find('\0'));
        std::erase(line, '\r');
        // A line that is not empty already ends with CR LF from the list, so a second one follows
        // it.
        output += RewrittenLiterally(line) + "\r\n";
        at = lineEnd + 1;
    }
    return output.empty() ? "\r\n" : output;
}
