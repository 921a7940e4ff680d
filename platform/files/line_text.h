#pragma once

// TLineText: the text of one line as the line files gather it, for ReadLineText. A short line goes
// straight into the caller's string. A long one goes into pieces of its own, joined once its
// length is known and each released as soon as it is copied: growing one string would copy it
// again and again and, at the last copy, need room for the line twice over. It reads nothing
// itself and knows no line end.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TLineText {
public:
    // Gathers into text, emptied first.
    explicit TLineText(std::string& text);

    void Append(const char* begin, const char* end);
    // Leaves the whole line in the caller's string, with room for a line end after it.
    void Finish();

private:
    static constexpr size_t kLongLine = 16 << 20;
    // Above the size from which the C library always maps memory of its own, so that a piece
    // goes back to the system as soon as it is released.
    static constexpr size_t kPieceSize = 64 << 20;

    std::string& text_;
    std::vector<std::unique_ptr<char[]>> pieces_;
    size_t lastPieceSize_ = 0;
};
