#include "line_file.h"

#include "error_codes.h"
#include "io_error.h"
#include "line_text.h"
#include "platform/text/byte_search.h"

#include <cstring>

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kNul = '\0';
constexpr char kEndOfInput = 26;  // Ctrl-Z
constexpr int kEnd = -1;          // TakeByte's "no byte": the end of the input

void Fail(int code) { PendingIoError = code; }

// Transfer for reading. A broken pipe is how the Windows file services say that a pipe's writer
// has finished; a POSIX read tells the end with a count of 0.
int FillBuffer(TLineFile& file)
{
    file.BufferPosition = 0;
    file.BufferEnd = 0;
    int count = 0;
    const int code = ReadSystemFile(file.Handle, file.Buffer, kLineFileBufferSize, count);
    if (code == ErrorCode::BrokenPipe)
        return 0;
    file.BufferEnd = count;
    return code;
}

// Transfer for writing. The buffer is empty afterwards whether or not the write succeeded.
int DrainBuffer(TLineFile& file)
{
    const int waiting = file.BufferPosition;
    file.BufferPosition = 0;
    return WriteSystemFile(file.Handle, file.Buffer, waiting);
}

int DoNothing(TLineFile&) { return 0; }

// Opens the bound name, or takes the standard stream for the empty name. The record becomes
// open only once its file is.
bool OpenHandle(TLineFile& file, TFileAccess access, unsigned permissions)
{
    file.BufferPosition = 0;
    file.BufferEnd = 0;
    THandle handle = nullptr;
    const int code =
        file.Standard ? OpenStandardFile(access, handle) : OpenSystemFile(file.Name, access, handle, permissions);
    if (code != 0) {
        file.State = TLineFileState::Closed;
        Fail(code);
        return false;
    }
    file.Handle = handle;
    file.Flush = DoNothing;
    file.Transfer = access == TFileAccess::Read ? FillBuffer : DrainBuffer;
    file.State = access == TFileAccess::Read ? TLineFileState::Reading : TLineFileState::Writing;
    return true;
}

// A standard stream is only released: it stays open, and the record keeps its state.
int CloseHandle(TLineFile& file)
{
    const THandle handle = file.Handle;
    if (!file.Standard) {
        file.State = TLineFileState::Closed;
        file.Handle = nullptr;
    }
    return CloseSystemFile(handle);
}

// Fills the buffer when it is exhausted. The end of the input is turned into a byte 26 in the
// buffer, so that later calls see the end without asking the system again. False on a failed
// fill, with its code pending.
bool Refill(TLineFile& file)
{
    if (file.BufferPosition < file.BufferEnd)
        return true;
    if (const int code = file.Transfer(file)) {
        Fail(code);
        return false;
    }
    if (file.BufferEnd == 0) {
        file.Buffer[0] = kEndOfInput;
        file.BufferEnd = 1;
    }
    return true;
}

// One byte of the input, or kEnd. A byte 26 is never consumed: once reached it ends the input
// for good.
int TakeByte(TLineFile& file)
{
    if (file.State != TLineFileState::Reading) {
        Fail(ErrorCode::NotOpenForInput);
        return kEnd;
    }
    if (!Refill(file))
        return kEnd;
    const char byte = file.Buffer[file.BufferPosition];
    if (byte == kEndOfInput)
        return kEnd;
    ++file.BufferPosition;
    return static_cast<unsigned char>(byte);
}

// The bytes of the current line up to its end, which stays unread. Once the line has shown a
// NUL, the bytes after it are passed over instead of kept: nothing reads past a NUL, and a line
// of NULs should cost no memory.
void GatherLineText(TLineFile& file, TLineText& text)
{
    bool keeping = true;
    while (Refill(file)) {
        const char* const buffer = file.Buffer;
        const char* const start = buffer + file.BufferPosition;
        const char* const end = buffer + file.BufferEnd;
        const char* stop;
        if (keeping) {
            stop = FindFirstOf<kLF, kCR, kEndOfInput, kNul>(start, end);
            if (stop != end && *stop == kNul) {
                text.Append(start, stop + 1);
                keeping = false;
                file.BufferPosition = static_cast<int>(stop + 1 - buffer);
                continue;
            }
            text.Append(start, stop);
        } else {
            stop = FindFirstOf<kLF, kCR, kEndOfInput>(start, end);
        }
        file.BufferPosition = static_cast<int>(stop - buffer);
        if (stop == end)
            continue;
        if (*stop != kCR)
            return;  // LF or 26: the line ends, the byte stays unread
        if (file.BufferPosition + 1 < file.BufferEnd) {
            if (stop[1] == kLF)
                return;             // CR LF stays unread for SkipLineEnd
            ++file.BufferPosition;  // a lone CR is dropped
            continue;
        }
        // A CR that ends the block: the next block says whether an LF follows it. Consuming the
        // CR here is safe: SkipLineEnd then meets the LF alone and consumes the same line end.
        ++file.BufferPosition;
        if (!Refill(file) || file.Buffer[file.BufferPosition] == kLF)
            return;
    }
}

void WriteBytes(TLineFile& file, const char* bytes, size_t size)
{
    if (file.State != TLineFileState::Writing) {
        Fail(ErrorCode::NotOpenForOutput);
        return;
    }
    for (;;) {
        const size_t room = static_cast<size_t>(kLineFileBufferSize - file.BufferPosition);
        if (size < room) {  // the common case: the bytes fit with room to spare
            std::memcpy(file.Buffer + file.BufferPosition, bytes, size);
            file.BufferPosition += static_cast<int>(size);
            return;
        }
        std::memcpy(file.Buffer + file.BufferPosition, bytes, room);
        file.BufferPosition = kLineFileBufferSize;
        bytes += room;
        size -= room;
        // A full buffer is drained at once, also when no byte follows.
        if (const int code = file.Transfer(file)) {
            Fail(code);  // the rest of the bytes is dropped
            return;
        }
    }
}

}  // namespace

void BindLineFile(TLineFile& file, std::string_view name)
{
    file.Handle = nullptr;
    file.State = TLineFileState::Closed;
    file.Standard = name.empty();
    file.BufferPosition = 0;
    file.BufferEnd = 0;
    file.Transfer = nullptr;
    file.Flush = nullptr;
    file.Name.assign(name);
}

void OpenToRead(TLineFile& file) { OpenHandle(file, TFileAccess::Read, kNewFilePermissions); }

void OpenToWrite(TLineFile& file, const TLineFile* permissionsOf)
{
    const bool modelOpen = permissionsOf && permissionsOf->State != TLineFileState::Unbound &&
                           permissionsOf->State != TLineFileState::Closed;
    if (!OpenHandle(file, TFileAccess::Write, modelOpen ? FilePermissions(permissionsOf->Handle) : kNewFilePermissions))
        return;
    switch (SystemFileType(file.Handle)) {
    case TFileType::Unknown:
        CloseHandle(file);
        file.State = TLineFileState::Closed;
        Fail(ErrorCode::NotOpenForOutput);
        return;
    case TFileType::Char:
        file.Flush = DrainBuffer;
        return;
    case TFileType::Disk:
    case TFileType::Pipe:
        return;
    }
}

void ReadLineText(TLineFile& file, std::string& text)
{
    TLineText line(text);
    if (file.State != TLineFileState::Reading) {
        Fail(ErrorCode::NotOpenForInput);
        return;
    }
    GatherLineText(file, line);
    line.Finish();
}

void SkipLineEnd(TLineFile& file)
{
    for (;;) {
        const int byte = TakeByte(file);
        if (byte == kEnd || byte == kLF)
            return;
        if (byte != kCR)
            continue;
        const int next = TakeByte(file);
        if (next == kEnd || next == kLF)
            return;
        --file.BufferPosition;  // not part of this line end: taken again in the next pass
    }
}

bool AtEndOfInput(TLineFile& file)
{
    if (file.State == TLineFileState::Reading && file.BufferPosition < file.BufferEnd)
        return file.Buffer[file.BufferPosition] == kEndOfInput;
    if (TakeByte(file) == kEnd)
        return true;
    --file.BufferPosition;
    return false;
}

void WriteLineText(TLineFile& file, std::string_view text) { WriteBytes(file, text.data(), text.size()); }

void WriteLineEnd(TLineFile& file)
{
    WriteBytes(file, "\r\n", 2);
    if (file.State == TLineFileState::Closed) {
        Fail(ErrorCode::NotOpen);
        return;
    }
    if (file.State != TLineFileState::Writing)
        return;
    if (const int code = file.Flush(file))
        Fail(code);
}

void CloseLineFile(TLineFile& file)
{
    if (file.State != TLineFileState::Reading && file.State != TLineFileState::Writing) {
        Fail(ErrorCode::NotOpen);
        return;
    }
    if (file.State == TLineFileState::Writing && file.BufferPosition > 0) {
        if (const int code = file.Transfer(file)) {
            Fail(code);
            return;
        }
    }
    if (const int code = CloseHandle(file))
        Fail(code);
}

int AbandonLineFile(TLineFile& file)
{
    if (file.State != TLineFileState::Reading && file.State != TLineFileState::Writing)
        return 0;
    file.BufferPosition = 0;
    return CloseHandle(file);
}
