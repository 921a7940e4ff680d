#include "direct_pass.h"

#include "file_cache.h"
#include "io_error.h"
#include "system_file.h"

#include <cstring>
#include <string_view>

namespace {

constexpr char kLF = '\n';
constexpr char kEndOfInput = 26;  // Ctrl-Z

static_assert(kDirectOutputRoom == TFileCache::kDirectRoom);
static_assert(kLineFileBufferSize == TFileCache::kBlock);

TFileCache* CacheOf(const TLineFile& file, TCachedStorage*& storage)
{
    storage = nullptr;
    return file.Handle ? DirectCache(file.Handle, storage) : nullptr;
}

}  // namespace

TDirectPass::TDirectPass(TLineFile& input, TLineFile& output) : input_(input), output_(output)
{
    if (input.State == TLineFileState::Reading) {
        TCachedStorage* inputStorage = nullptr;
        inputCache_ = CacheOf(input, inputStorage);
    }
    if (output.State == TLineFileState::Writing) {
        outputCache_ = CacheOf(output, outputStorage_);
        if (outputCache_ && output.BufferPosition > 0) {
            outputCache_->PutWaiting(output.Buffer, output.BufferPosition);
            output.BufferPosition = 0;
        }
    }
    TakeInput();
    outputRoom_ = outputCache_ ? outputCache_->WaitingEnd() : room_;
}

TDirectPass::~TDirectPass()
{
    ReturnInput();
    if (outputCache_)
        output_.BufferPosition += outputCache_->TakeWaiting(output_.Buffer + output_.BufferPosition);
}

void TDirectPass::TakeInput()
{
    const int unread = input_.BufferEnd - input_.BufferPosition;
    inputInRecord_ = !inputCache_ || (unread > 0 && !inputCache_->GiveBack(unread));
    if (inputInRecord_) {
        inputBegin_ = input_.Buffer + input_.BufferPosition;
        inputEnd_ = input_.Buffer + input_.BufferEnd;
        return;
    }
    input_.BufferPosition = 0;
    input_.BufferEnd = 0;
    inputBegin_ = inputCache_->AheadBegin();
    inputEnd_ = inputCache_->AheadEnd();
}

void TDirectPass::ReturnInput()
{
    if (inputInRecord_)
        input_.BufferPosition = static_cast<int>(inputBegin_ - input_.Buffer);
    else
        inputCache_->Skip(static_cast<int>(inputBegin_ - inputCache_->AheadBegin()));
}

void TDirectPass::Advance(size_t read, size_t written)
{
    inputBegin_ += read;
    if (!outputCache_) {
        HandOverOutput(room_, written);
        return;
    }
    if (const int code = outputCache_->AddWaiting(*outputStorage_, static_cast<int>(written)))
        PendingIoError = code;
    outputRoom_ = outputCache_->WaitingEnd();
}

// A line's output is "\r\n" alone or its text, "\r\n" and "\r\n": its end is the LF that follows
// an empty line's start or the text's own line end. Each line goes to the record as a run would
// write it, the text with the line end the rules leave, then the line end, after which the
// record's flush runs as after WriteLineEnd (a character device gets every line as its end is
// written). Nothing follows a write that failed.
void TDirectPass::HandOverOutput(const char* bytes, size_t size)
{
    const char* const end = bytes + size;
    for (const char* from = bytes; from != end;) {
        const char* const lineFeed = static_cast<const char*>(std::memchr(from, kLF, static_cast<size_t>(end - from)));
        const char* const upTo = lineFeed ? lineFeed + 1 : end;
        const bool lineEnds =
            lineFeed && (textEnded_ || handed_ + static_cast<std::uint64_t>(lineFeed - from) == lineStart_ + 1);
        WriteLineText(output_, std::string_view(from, static_cast<size_t>(upTo - from)));
        handed_ += static_cast<std::uint64_t>(upTo - from);
        from = upTo;
        if (PendingIoError != 0 || !lineFeed)
            return;
        if (!lineEnds) {
            textEnded_ = true;
            continue;
        }
        textEnded_ = false;
        lineStart_ = handed_;
        if (const int code = output_.Flush(output_)) {
            PendingIoError = code;
            return;
        }
    }
}

bool TDirectPass::AtEndOfInput()
{
    if (inputBegin_ == inputEnd_) {
        // The record's own test reads the next block, through the read-ahead where there is
        // one, and marks the end of the input as it does for the record's operations.
        ReturnInput();
        const bool atEnd = ::AtEndOfInput(input_);
        TakeInput();
        if (atEnd)
            return true;
    }
    return *inputBegin_ == kEndOfInput;
}
