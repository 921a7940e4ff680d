#pragma once

// An ordered, unsorted list of 8-bit strings that can be filled from one text and turned back
// into one. Filling splits at line ends (CR LF, CR, LF) and stops at the first NUL byte;
// taking the text back puts CR LF behind every piece, the last included. It keeps no other
// state: no sorting, no duplicates handling, no name=value access.

#include <string>
#include <string_view>
#include <vector>

class TStringList {
public:
    // Empties the list, then appends the pieces of text. An empty text leaves the list empty.
    void SetText(std::string_view text);

    // The pieces in order, each followed by CR LF; the empty text for an empty list.
    std::string Text() const;

    const std::vector<std::string>& Pieces() const { return pieces_; }

private:
    std::vector<std::string> pieces_;
};
