/*
 * Bytes collect in the caller's string until an Append would take it past kLongLine; from then on
 * they fill pieces, which Finish joins behind what the string already held.
 */
#include "line_text.h"

#include <algorithm>
#include <cstring>

TLineText::TLineText(std::string& text) : text_(text) { text_.clear(); }

void TLineText::Append(const char* begin, const char* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    // Once a piece exists, even a small part must go there: in text_ it would land ahead of
    // earlier bytes.
    if (pieces_.empty() && text_.size() + size <= kLongLine) {
        text_.append(begin, size);
        return;
    }
    while (begin != end) {
        if (pieces_.empty() || lastPieceSize_ == kPieceSize) {
            pieces_.push_back(std::make_unique_for_overwrite<char[]>(kPieceSize));
            lastPieceSize_ = 0;
        }
        const size_t part = std::min(static_cast<size_t>(end - begin), kPieceSize - lastPieceSize_);
        std::memcpy(pieces_.back().get() + lastPieceSize_, begin, part);
        lastPieceSize_ += part;
        begin += part;
    }
}

void TLineText::Finish()
{
    if (pieces_.empty())
        return;
    std::string joined;
    // With 10 MiB in text_ and 130 MiB in pieces (64, 64 and 2), this reserves 140 MiB and 2
    // bytes, so no append below reallocates.
    joined.reserve(text_.size() + (pieces_.size() - 1) * kPieceSize + lastPieceSize_ + 2);
    joined.append(text_);
    // The swap gives up the buffer, whose capacity clear() could keep.
    std::string().swap(text_);
    for (size_t index = 0; index < pieces_.size(); ++index) {
        joined.append(pieces_[index].get(), index + 1 < pieces_.size() ? kPieceSize : lastPieceSize_);
        pieces_[index].reset();
    }
    pieces_.clear();
    text_ = std::move(joined);
}
