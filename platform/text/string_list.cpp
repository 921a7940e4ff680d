/*
 * Splits a text into pieces at line ends and joins them again with CR LF, so mixed line ends come
 * back uniform.
 */
#include "string_list.h"

namespace {

bool EndsPiece(char byte) { return byte == '\0' || byte == '\r' || byte == '\n'; }

} // namespace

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
        // CR LF is passed as one line end, but LF CR as two: "a\n\rb" gives "a", "" and "b".
        if (byteAt(position) == '\r')
            ++position;
        if (byteAt(position) == '\n')
            ++position;
    }
}

std::string TStringList::Text() const
{
    // Counts two bytes more per piece for its CR LF, so appending never reallocates.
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
