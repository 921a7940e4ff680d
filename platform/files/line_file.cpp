#include "line_file.h"

#include "error_codes.h"
#include "file_cache.h"
#include "io_error.h"
#include "platform/text/byte_search.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kNul = '\0';
constexpr char kEndOfInput = 26;  // Ctrl-Z
constexpr int kEnd = -1;          // TakeByte's "no byte": the end of the input

void Fail(int code) { PendingIoError = code; }

static_assert(kDirectOutputRoom == TFileCache::kDirectRoom);
static_assert(kLineFileBufferSize == TFileCache::kBlock);

TFileCache* CacheOf(const TLineFile& file, TCachedStorage*& storage)
{
    storage = nullptr;
    return file.Handle ? DirectCache(file.Handle, storage) : nullptr;
}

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

// Gathers the text of one line. A short line goes straight into the caller's string. A long one
// goes into pieces of its own, joined once its length is known and each released as soon as it
// is copied: growing one string would copy it again and again and, at the last copy, need room
// for the line twice over.
class TLineText {
public:
    explicit TLineText(std::string& text) : text_(text) { text_.clear(); }

    void Append(const char* begin, const char* end)
    {
        const size_t size = static_cast<size_t>(end - begin);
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

    // Leaves the whole line in the caller's string, with room for a line end after it.
    void Finish()
    {
        if (pieces_.empty())
            return;
        std::string joined;
        joined.reserve(text_.size() + (pieces_.size() - 1) * kPieceSize + lastPieceSize_ + 2);
        joined.append(text_);
        std::string().swap(text_);
        for (size_t index = 0; index < pieces_.size(); ++index) {
            joined.append(pieces_[index].get(), index + 1 < pieces_.size() ? kPieceSize : lastPieceSize_);
            pieces_[index].reset();
        }
        pieces_.clear();
        text_ = std::move(joined);
    }

private:
    static constexpr size_t kLongLine = 16 << 20;
    // Above the size from which the C library always maps memory of its own, so that a piece
    // goes back to the system as soon as it is released.
    static constexpr size_t kPieceSize = 64 << 20;

    std::string& text_;
    std::vector<std::unique_ptr<char[]>> pieces_;
    size_t lastPieceSize_ = 0;
};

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

// False when the bytes could not all be written, with the code pending.
bool WriteBytes(TLineFile& file, const char* bytes, size_t size)
{
    if (file.State != TLineFileState::Writing) {
        Fail(ErrorCode::NotOpenForOutput);
        return false;
    }
    for (;;) {
        const size_t room = static_cast<size_t>(kLineFileBufferSize - file.BufferPosition);
        if (size < room) {  // the common case: the bytes fit with room to spare
            std::memcpy(file.Buffer + file.BufferPosition, bytes, size);
            file.BufferPosition += static_cast<int>(size);
            return true;
        }
        std::memcpy(file.Buffer + file.BufferPosition, bytes, room);
        file.BufferPosition = kLineFileBufferSize;
        bytes += room;
        size -= room;
        // A full buffer is drained at once, also when no byte follows.
        if (const int code = file.Transfer(file)) {
            Fail(code);  // the rest of the bytes is dropped
            return false;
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

TDirectPass::TDirectPass(TLineFile& input, TLineFile& output) : input_(input), output_(output)
{
    if (input.State == TLineFileState::Reading) {
        TCachedStorage* inputStorage = nullptr;
        inputCache_ = CacheOf(input, inputStorage);
        if (inputCache_)
            TakeUnreadInput();
    }
    if (output.State == TLineFileState::Writing) {
        outputCache_ = CacheOf(output, outputStorage_);
        if (outputCache_ && output.BufferPosition > 0) {
            outputCache_->PutWaiting(output.Buffer, output.BufferPosition);
            output.BufferPosition = 0;
        }
    }
}

TDirectPass::~TDirectPass()
{
    if (outputCache_)
        output_.BufferPosition += outputCache_->TakeWaiting(output_.Buffer + output_.BufferPosition);
}

void TDirectPass::TakeUnreadInput()
{
    const int unread = input_.BufferEnd - input_.BufferPosition;
    if (unread > 0 && inputCache_->GiveBack(unread)) {
        input_.BufferPosition = 0;
        input_.BufferEnd = 0;
    }
}

const char* TDirectPass::InputBegin() const
{
    if (input_.BufferPosition < input_.BufferEnd || !inputCache_)
        return input_.Buffer + input_.BufferPosition;
    return inputCache_->AheadBegin();
}

const char* TDirectPass::InputEnd() const
{
    if (input_.BufferPosition < input_.BufferEnd || !inputCache_)
        return input_.Buffer + input_.BufferEnd;
    return inputCache_->AheadEnd();
}

char* TDirectPass::OutputRoom() { return outputCache_ ? outputCache_->WaitingEnd() : room_; }

void TDirectPass::Advance(size_t read, size_t written)
{
    if (input_.BufferPosition < input_.BufferEnd || !inputCache_)
        input_.BufferPosition += static_cast<int>(read);
    else
        inputCache_->Skip(static_cast<int>(read));
    if (outputCache_) {
        if (const int code = outputCache_->AddWaiting(*outputStorage_, static_cast<int>(written)))
            Fail(code);
        return;
    }
    HandOverOutput(room_, written);
}

// Each line's bytes go to the record as its own operations would write them: the text with the
// line ends that the rules leave behind it, then the line end, after which the record's flush
// runs (a character device gets every line as its end is written). Of a line's output, "\r\n"
// alone or text, "\r\n" and "\r\n", the line end is the last "\r\n": the LF that follows an
// empty line's start or the text's own line end. A failed write ends the hand-over there.
void TDirectPass::HandOverOutput(const char* bytes, size_t size)
{
    const char* const end = bytes + size;
    for (const char* from = bytes; from != end;) {
        const char* const lineFeed = static_cast<const char*>(std::memchr(from, kLF, static_cast<size_t>(end - from)));
        const char* const upTo = lineFeed ? lineFeed + 1 : end;
        const bool lineEnds =
            lineFeed && (textEnded_ || handed_ + static_cast<size_t>(lineFeed - from) == lineStart_ + 1);
        if (!WriteBytes(output_, from, static_cast<size_t>(upTo - from)))
            return;
        handed_ += static_cast<std::uint64_t>(upTo - from);
        from = upTo;
        if (!lineFeed)
            return;
        if (!lineEnds) {
            textEnded_ = true;
            continue;
        }
        textEnded_ = false;
        lineStart_ = handed_;
        if (const int code = output_.Flush(output_)) {
            Fail(code);
            return;
        }
    }
}

bool TDirectPass::AtEndOfInput()
{
    if (InputBegin() == InputEnd()) {
        if (input_.State != TLineFileState::Reading) {
            Fail(ErrorCode::NotOpenForInput);
            return true;
        }
        // The record's own fill reads the next block, through the read-ahead where there is one,
        // and marks the end of the input as it does for the record's operations.
        if (!Refill(input_))
            return true;
        if (inputCache_)
            TakeUnreadInput();
    }
    return *InputBegin() == kEndOfInput;
}
