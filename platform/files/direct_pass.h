#pragma once

// TDirectPass: the road of a conversion from one open record to another. It offers the caller's
// kernel the unread input as one range, reading the next block once that is used up, and room
// behind the waiting output, with no copy and no call per line; it rewrites nothing itself. When
// it ends, by a return or an exception, it gives the records their bookkeeping back, and their
// own operations (CloseLineFile among them) go on from where it stood; while it lasts, nothing
// else reads or writes the two records.
//
// A regular file, a FIFO read and standard input have direct access (DirectCache): the range is
// their read-ahead, into which the bytes the input record still held go back, and the room lies
// behind the output's gathered blocks, after the bytes the output record had waiting. Where a
// file lacks it (a device, a pipe written), the range is the record's own buffer, filled a block
// at a time, and the room is the pass's own, whose bytes go to the record line by line as
// WriteLineText and WriteLineEnd would write them: no line ever lies whole anywhere, and the
// bytes that reach the file, and the whole blocks a failure leaves there, are those of the
// records' own operations.

#include "platform/files/line_file.h"

#include <cstddef>
#include <cstdint>

class TFileCache;
class TCachedStorage;

constexpr size_t kDirectOutputRoom = 16 * 1024;

class TDirectPass {
public:
    TDirectPass(TLineFile& input, TLineFile& output);
    ~TDirectPass();
    TDirectPass(const TDirectPass&) = delete;
    TDirectPass& operator=(const TDirectPass&) = delete;

    // The unread input; an empty range once it is used up.
    const char* InputBegin() const { return inputBegin_; }
    const char* InputEnd() const { return inputEnd_; }
    // Room for up to kDirectOutputRoom bytes of output, behind the waiting bytes.
    char* OutputRoom() const { return outputRoom_; }
    // Consumes read bytes of the input range and adds written bytes at the output room, handing
    // over each whole block; a failure is pending, as for WriteLineText.
    void Advance(size_t read, size_t written);
    // True when no further byte can be read, as AtEndOfInput says; consumes nothing, but reads the
    // next block when the range is used up. A failed read is pending and ends the input.
    bool AtEndOfInput();

private:
    // Makes the range of whatever holds the unread input: the input record, or the read-ahead,
    // to which the record's bytes go back where they came from. The end of the input, which the
    // record marks with a byte 26 of its own, cannot go back: the range is the record's then.
    void TakeInput();
    // Tells the holder of the range how far it was read.
    void ReturnInput();
    // Writes size bytes of output to a record without direct access.
    void HandOverOutput(const char* bytes, size_t size);

    TLineFile& input_;
    TLineFile& output_;
    TFileCache* inputCache_ = nullptr;
    TFileCache* outputCache_ = nullptr;
    TCachedStorage* outputStorage_ = nullptr;
    const char* inputBegin_ = nullptr;
    const char* inputEnd_ = nullptr;
    bool inputInRecord_ = true;
    char* outputRoom_ = nullptr;
    // Without direct access to the output: the room, the bytes handed over so far, where the
    // current line's output began among them, and whether its text's own line end has come.
    char room_[kDirectOutputRoom];
    std::uint64_t handed_ = 0;
    std::uint64_t lineStart_ = 0;
    bool textEnded_ = false;
};
