#pragma once

// TLineFile: one line-oriented text file with its own 128-byte buffer. A name is bound, the
// file is opened for reading or writing, lines are read (text, then line end) or written
// (bytes, then CR LF), and the file is closed. Lines end at LF or CR LF; a lone CR is dropped
// and a byte 26 ends the input. Bytes pass unchanged: no code page conversion, NUL allowed.
//
// No operation raises or looks at PendingIoError first: a failure stores its code there and
// the operation returns (io_error.h). Exhausted memory alone leaves as std::bad_alloc; an open
// that runs out of memory has touched nothing on disk. The system is asked for data, and handed data, in blocks
// of at most 128 bytes; a disk file receives whole blocks and the remainder at close.

#include "platform/files/system_file.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class TLineFileState { Unbound, Closed, Reading, Writing };

struct TLineFile;

// The record's operations return 0 or an error code. Transfer fills the buffer (reading) or
// drains it (writing); flush runs after every line end. They are set when the file is opened,
// so a test may replace one of an open record.
using TLineFileOperation = int (*)(TLineFile& file);

constexpr int kLineFileBufferSize = 128;

struct TLineFile {
    THandle Handle = nullptr;
    TLineFileState State = TLineFileState::Unbound;
    bool Standard = false;   // bound to the empty name: a standard stream, never closed here
    int BufferPosition = 0;  // reading: next byte to hand out; writing: bytes waiting
    int BufferEnd = 0;       // reading: valid bytes in the buffer
    TLineFileOperation Transfer = nullptr;
    TLineFileOperation Flush = nullptr;
    std::string Name;
    char Buffer[kLineFileBufferSize];
};

// Resets the record to closed with name, without closing a handle it may still hold (bytes that
// were waiting to be written are dropped). Never fails. The empty name stands for the process's
// standard input or output.
void BindLineFile(TLineFile& file, std::string_view name);

// Open the bound file: reading needs an existing file, writing creates or empties it. A file
// created anew gets no permission bit that the open file of permissionsOf lacks. On failure the
// record is closed and the code pending.
void OpenToRead(TLineFile& file);
void OpenToWrite(TLineFile& file, const TLineFile* permissionsOf = nullptr);

// Sets text to the current line without its end; the end stays unread. A line that holds a NUL
// is kept up to that first NUL, which stays in the text; the rest of it is passed over.
void ReadLineText(TLineFile& file, std::string& text);
// Consumes the input through the end of the current line.
void SkipLineEnd(TLineFile& file);
// True when no further byte can be read; consumes nothing, but may fetch the next block.
bool AtEndOfInput(TLineFile& file);

void WriteLineText(TLineFile& file, std::string_view text);
// CR LF, then the flush operation: a character device gets every line as its end is written.
void WriteLineEnd(TLineFile& file);

// Drains the waiting bytes of a file open for writing, then closes it. When the drain fails the
// file stays open and in state Writing.
void CloseLineFile(TLineFile& file);

// Closes the handle of an open record without draining its waiting bytes, for a run that has
// failed and gives up the file as it stands. Returns the close code, which the caller may drop
// in favour of the failure it is already reporting; PendingIoError is not touched.
int AbandonLineFile(TLineFile& file);

// TDirectPass: the route of a run from one open record to another that converts what lies in the
// input's buffer straight into the output's, with no copy and no call per line. Made on the two
// records, it offers the unread input as a range, reading the next block once that is used up,
// and room behind the waiting output; when it ends, by a return or an exception, it gives the
// records their bookkeeping back, and their own operations (CloseLineFile among them) go on from
// where it stood. While it lasts, nothing else reads or writes the two records.
//
// A regular file, a FIFO read and standard input have direct access: their read-ahead is the
// range, and the output's room lies behind its gathered blocks. The pass takes over the input's
// unread bytes and the output's waiting ones there, and each byte is in exactly one place,
// whichever way it went: an unread input byte in the input record's buffer or in the read-ahead,
// a waiting output byte (one past the last whole 128-byte block handed over) in the output
// record's buffer or behind the gathered blocks. Where a file lacks direct access (a device, a
// pipe written), the range is the record's own buffer, filled a block at a time, and the room is
// the pass's own, whose bytes it hands to the record a line at a time, as the record's own
// operations would write them. Either way a line never lies whole anywhere, and the bytes that
// reach the file, and the whole blocks a failure leaves there, are those of the records' own
// operations.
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
    const char* InputBegin() const;
    const char* InputEnd() const;
    // Room for up to kDirectOutputRoom bytes of output, behind the waiting bytes.
    char* OutputRoom();
    // Consumes read bytes of the input range and adds written bytes at the output room, handing
    // over each whole block; a failure is pending, as for WriteLineText.
    void Advance(size_t read, size_t written);
    // True when no further byte can be read, as AtEndOfInput says; consumes nothing, but reads the
    // next block when the range is used up. A failed read is pending and ends the input.
    bool AtEndOfInput();

private:
    // Hands the bytes the input record holds back to the read-ahead, where they came from. The
    // end of the input, which the record marks with a byte 26 of its own, cannot go back: it
    // stays in the record, and the range is the record's until it is taken.
    void TakeUnreadInput();
    // Writes size bytes of output to a record without direct access.
    void HandOverOutput(const char* bytes, size_t size);

    TLineFile& input_;
    TLineFile& output_;
    TFileCache* inputCache_ = nullptr;
    TFileCache* outputCache_ = nullptr;
    TCachedStorage* outputStorage_ = nullptr;
    // Without direct access to the output: the room, the bytes handed over so far, where the
    // current line's output began among them, and whether its text's own line end has come.
    char room_[kDirectOutputRoom];
    std::uint64_t handed_ = 0;
    std::uint64_t lineStart_ = 0;
    bool textEnded_ = false;
};
