#include "file_cache.h"

#include "error_codes.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Room behind a full gather area for a direct write and the waiting bytes before it.
TFileCache::TFileCache() : bytes_(std::make_unique<char[]>(kSize + kDirectRoom + kBlock)) {}

int TFileCache::Read(TCachedStorage& storage, char* buffer, int size, int& count)
{
    if (position_ == end_) {
        position_ = 0;
        if (const int code = storage.ReadSome(bytes_.get(), kSize, end_)) {
            count = 0;
            return code;
        }
    }
    count = std::min(size, end_ - position_);
    std::memcpy(buffer, bytes_.get() + position_, static_cast<size_t>(count));
    position_ += count;
    return 0;
}

void TFileCache::DropReadAhead()
{
    position_ = 0;
    end_ = 0;
}

void TFileCache::TookAhead(int count)
{
    position_ = 0;
    end_ = count;
}

int TFileCache::Write(TCachedStorage& storage, const char* bytes, int size)
{
    for (int done = 0; done < size; done += kSize) {
        if (const int code = Gather(storage, bytes + done, std::min(size - done, kSize)))
            return code;
    }
    return 0;
}

int TFileCache::Flush(TCachedStorage& storage)
{
    if (const int code = std::exchange(pendingError_, 0))
        return code;
    return WriteGathered(storage);
}

int TFileCache::Gather(TCachedStorage& storage, const char* bytes, int size)
{
    if (const int code = std::exchange(pendingError_, 0))
        return code;
    if (size > kSize - end_) {
        if (const int code = WriteGathered(storage))
            return code;
    }
    std::memcpy(bytes_.get() + end_, bytes, static_cast<size_t>(size));
    end_ += size;
    blockEnds_[blockCount_++] = end_;
    if (end_ == kSize || blockCount_ == kMaxBlocks)
        pendingError_ = WriteGathered(storage);
    return 0;
}

// Writes the gathered blocks at the end of the file. When that fails part way, the file is cut
// back to the whole blocks that reached it, so that no block is ever left half written.
int TFileCache::WriteGathered(TCachedStorage& storage)
{
    int done = 0;
    int code = 0;
    while (done < end_ && code == 0) {
        int written = 0;
        code = storage.WriteAt(bytes_.get() + done, end_ - done, fileEnd_ + done, written);
        done += written;
        if (code == 0 && written == 0)
            code = ErrorCode::DiskFull;  // a file that takes nothing and says nothing is full
    }
    if (code != 0) {
        int whole = 0;
        for (int block = 0; block < blockCount_ && blockEnds_[block] <= done; ++block)
            whole = blockEnds_[block];
        done = whole;
        storage.CutBack(fileEnd_ + whole);
    }
    fileEnd_ += done;
    end_ = 0;
    blockCount_ = 0;
    return code;
}

bool TFileCache::GiveBack(int count)
{
    if (count > position_)
        return false;
    position_ -= count;
    return true;
}

// Each whole block is handed over as Gather takes one, failure first: what reaches the file,
// and when a failure is told, are the same as for blocks handed over by Write.
int TFileCache::AddWaiting(TCachedStorage& storage, int count)
{
    waiting_ += count;
    while (waiting_ >= kBlock) {
        if (const int code = std::exchange(pendingError_, 0)) {
            waiting_ = 0;  // the refused block and what followed it are dropped
            return code;
        }
        end_ += kBlock;
        waiting_ -= kBlock;
        blockEnds_[blockCount_++] = end_;
        if (end_ == kSize || blockCount_ == kMaxBlocks) {
            const int written = end_;
            pendingError_ = WriteGathered(storage);
            std::memmove(bytes_.get(), bytes_.get() + written, static_cast<size_t>(waiting_));
        }
    }
    return 0;
}

int TFileCache::TakeWaiting(char* bytes)
{
    std::memcpy(bytes, bytes_.get() + end_, static_cast<size_t>(waiting_));
    return std::exchange(waiting_, 0);
}

void TFileCache::PutWaiting(const char* bytes, int count)
{
    std::memcpy(bytes_.get() + end_ + waiting_, bytes, static_cast<size_t>(count));
    waiting_ += count;
}
