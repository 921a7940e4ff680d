#include "line_file.h"

#include "io_error.h"
#include "platform/files/error_codes.h"
#include "platform/text/byte_search.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNotOpenCode = 103;
constexpr int kNotOpenForInputCode = 104;
constexpr int kNotOpenForOutputCode = 105;

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfInput = 26;  // Ctrl-Z
constexpr int kEnd = -1;          // TakeByte's "no byte": the end of the input

void Fail(int code) { PendingIoError = code; }

// Transfer for reading. A broken pipe is how a pipe's writer says it has finished.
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

// Opens the bound name, or takes the standard stream for the empty name. On failure the record
// is closed again.
bool OpenHandle(TLineFile& file, TFileAccess access)
{
    file.BufferPosition = 0;
    file.BufferEnd = 0;
    file.Flush = DoNothing;
    file.Transfer = access == TFileAccess::Read ? FillBuffer : DrainBuffer;
    file.State = access == TFileAccess::Read ? TLineFileState::Reading : TLineFileState::Writing;
    if (file.Standard) {
        file.Handle = StandardHandle(access);
        return true;
    }
    if (const int code = OpenSystemFile(file.Name, access, file.Handle)) {
        file.State = TLineFileState::Closed;
        Fail(code);
        return false;
    }
    return true;
}

void CloseHandle(TLineFile& file, int& code)
{
    if (file.Standard)
        return;  // a standard stream stays open, and the record keeps its state
    file.State = TLineFileState::Closed;
    code = CloseSystemFile(file.Handle);
}

// One byte of the input, or kEnd. A byte 26 is never consumed: once reached it ends the input
// for good. The end of the file is turned into such a byte in the buffer, so that later calls
// see the end without asking the system again.
int TakeByte(TLineFile& file)
{
    if (file.State != TLineFileState::Reading) {
        Fail(kNotOpenForInputCode);
        return kEnd;
    }
    if (file.BufferPosition >= file.BufferEnd) {
        if (const int code = file.Transfer(file)) {
            Fail(code);
            return kEnd;
        }
        if (file.BufferEnd == 0) {
            file.Buffer[0] = kEndOfInput;
            file.BufferEnd = 1;
            return kEnd;
        }
    }
    const char byte = file.Buffer[file.BufferPosition];
    if (byte == kEndOfInput)
        return kEnd;
    ++file.BufferPosition;
    return static_cast<unsigned char>(byte);
}

// Refills an exhausted buffer for ReadLineText. False at the end of the input or on a failed
// fill (its code pending).
bool BufferHasBytes(TLineFile& file)
{
    if (file.BufferPosition < file.BufferEnd)
        return true;
    if (const int code = file.Transfer(file)) {
        Fail(code);
        return false;
    }
    return file.BufferEnd > 0;
}

void WriteBytes(TLineFile& file, const char* bytes, size_t size)
{
    if (file.State != TLineFileState::Writing) {
        Fail(kNotOpenForOutputCode);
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

} // namespace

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

void OpenToRead(TLineFile& file) { OpenHandle(file, TFileAccess::Read); }

void OpenToWrite(TLineFile& file)
{
    if (!OpenHandle(file, TFileAccess::Write))
        return;
    switch (SystemFileType(file.Handle)) {
    case TFileType::Unknown: {
        int code = 0;
        CloseHandle(file, code);
        file.State = TLineFileState::Closed;
        Fail(kNotOpenForOutputCode);
        return;
    }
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
    text.clear();
    if (file.State != TLineFileState::Reading) {
        Fail(kNotOpenForInputCode);
        return;
    }
    while (BufferHasBytes(file)) {
        const char* const buffer = file.Buffer;
        const char* const start = buffer + file.BufferPosition;
        const char* const stop = FindFirstOf<kLF, kCR, kEndOfInput>(start, buffer + file.BufferEnd);
        text.append(start, stop);
        file.BufferPosition = static_cast<int>(stop - buffer);
        if (file.BufferPosition == file.BufferEnd)
            continue;
        if (*stop != kCR)
            return;  // LF or 26: the line ends, the byte stays unread
        if (file.BufferPosition + 1 < file.BufferEnd) {
            if (stop[1] == kLF)
                return;  // CR LF stays unread for SkipLineEnd
            ++file.BufferPosition;  // a lone CR is dropped
            continue;
        }
        // A CR that ends the block: the next block says whether an LF follows it. Consuming the
        // CR here is safe: SkipLineEnd then meets the LF alone and consumes the same line end.
        ++file.BufferPosition;
        if (!BufferHasBytes(file) || file.Buffer[0] == kLF)
            return;
    }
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
        Fail(kNotOpenCode);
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
        Fail(kNotOpenCode);
        return;
    }
    if (file.State == TLineFileState::Writing && file.BufferPosition > 0) {
        if (const int code = file.Transfer(file)) {
            Fail(code);
            return;
        }
    }
    int code = 0;
    CloseHandle(file, code);
    if (code != 0)
        Fail(code);
}

int AbandonLineFile(TLineFile& file)
{
    if (file.State != TLineFileState::Reading && file.State != TLineFileState::Writing)
        return 0;
    file.BufferPosition = 0;
    int code = 0;
    CloseHandle(file, code);
    return code;
}
