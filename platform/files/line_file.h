#pragma once

// TLineFile: one line-oriented text file with its own 128-byte buffer. A name is bound, the
// file is opened for reading or writing, lines are read (text, then line end) or written
// (bytes, then CR LF), and the file is closed. Lines end at LF or CR LF; a lone CR is dropped
// and a byte 26 ends the input. Bytes pass unchanged: no code page conversion, NUL allowed.
//
// No operation raises or looks at PendingIoError first: a failure stores its code there and
// the operation returns (io_error.h). Exhausted memory alone leaves as std::bad_alloc; an open
// that runs out of memory has touched nothing on disk. The system is asked for data, and handed
// data, in blocks of at most 128 bytes; a disk file receives whole blocks and the remainder at
// close. A conversion goes from one record to another through a TDirectPass (direct_pass.h).

#include "platform/files/system_file.h"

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
