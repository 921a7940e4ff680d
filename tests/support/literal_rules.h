#pragma once

// The rewriting rules as they are stated, for a reference that the product's one-pass rewriting is
// held to: a string list that a text passes through before, between and after five replace-alls.
// Written apart from the product and as plainly as possible, on purpose; slow.

#include <string>
#include <string_view>
#include <vector>

// An ordered, unsorted list of 8-bit strings that can be filled from one text and turned back
// into one. Filling splits at line ends (CR LF, CR, LF) and stops at the first NUL byte;
// taking the text back puts CR LF behind every piece, the last included.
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

// Every occurrence of pattern replaced, from left to right, without overlap; an occurrence that
// would begin on the second byte of a double-byte character (after an odd run of lead bytes back
// to the search position) is passed over.
std::string ReplaceAllLiterally(const std::string& text, const std::string& pattern, const std::string& replacement);

// The five rules applied one replace-all at a time, the text passing through a string list
// before, between and after them, with the process-wide lead bytes.
std::string RewrittenLiterally(const std::string& line);

// The output that the conversion must make of input, from the line reader's rules (lines end at
// LF or CR LF, a lone CR is dropped, a NUL cuts the line) and the rewriting rules applied
// literally; input holds no byte 26.
std::string ConvertedLiterally(const std::string& input);
