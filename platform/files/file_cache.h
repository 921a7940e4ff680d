#pragma once

// The cache that the file services keep for a regular file, so that a caller's 128-byte calls
// cost no system call each: reading takes the file in large blocks, and the blocks handed over
// for writing are gathered and written in one large call. A gathered write that fails part way
// is cut back to the whole blocks that reached the file, never a part of one, and the failure
// is told at the next call or when the rest is written out. It makes no system call of its own:
// the file under it is a TCachedStorage, which each platform's file services provide. It goes on
// after a short write, and takes a write that reaches nothing and says nothing as a full disk.

#include "cached_storage.h"

#include <array>
#include <cstdint>
#include <memory>

class TFileCache {
public:
    static constexpr int kSize = 64 * 1024;

    TFileCache();
    TFileCache(const TFileCache&) = delete;
    TFileCache& operator=(const TFileCache&) = delete;

    // Reading: hands out what was read ahead, reading the next large block when none is left.
    int Read(TCachedStorage& storage, char* buffer, int size, int& count);
    // Forgets what was read ahead, for a stream that is read again from where it began.
    void DropReadAhead();
    // The whole cache as room to read ahead into, for a platform that takes what a stream
    // already holds when it is opened; TookAhead says how much arrived.
    char* AheadRoom() { return bytes_.get(); }
    void TookAhead(int count);

    // Writing: takes size bytes as one block (larger ones as blocks of kSize), writing the
    // gathered ones out when the block does not fit or the cache is full. A failure of a
    // gathered write is told now or at the next call.
    int Write(TCachedStorage& storage, const char* bytes, int size);
    // Writes out what is gathered, or tells the failure still untold.
    int Flush(TCachedStorage& storage);

    // Direct access, for a caller that reads lines where they were read ahead and writes its
    // output behind the gathered blocks, with no copy in between. Reading: the bytes read ahead
    // and not yet handed out; Skip hands count of them out without a copy; GiveBack takes back
    // the last count bytes handed out, which the caller did not use, where they are still here.
    const char* AheadBegin() const { return bytes_.get() + position_; }
    const char* AheadEnd() const { return bytes_.get() + end_; }
    void Skip(int count) { position_ += count; }
    bool GiveBack(int count);
    // Writing: bytes written at WaitingEnd (at most kDirectRoom at a time) wait behind the
    // gathered ones, as they would in a caller's 128-byte buffer, until AddWaiting hands over
    // each whole 128-byte block of them as Write would (a failure is told at the hand-over, as
    // by Write). Fewer than 128 stay waiting: Flush does not write them, and TakeWaiting moves
    // them out to the caller again, PutWaiting in.
    static constexpr int kDirectRoom = 16 * 1024;
    static constexpr int kBlock = 128;
    char* WaitingEnd() { return bytes_.get() + end_ + waiting_; }
    int AddWaiting(TCachedStorage& storage, int count);
    int TakeWaiting(char* bytes);
    void PutWaiting(const char* bytes, int count);

private:
    static constexpr int kMaxBlocks = kSize / kBlock;

    int Gather(TCachedStorage& storage, const char* bytes, int size);
    int WriteGathered(TCachedStorage& storage);

    std::unique_ptr<char[]> bytes_;
    int position_ = 0;  // reading: next byte to hand out
    int end_ = 0;       // reading: bytes read ahead; writing: bytes gathered
    int waiting_ = 0;   // writing: bytes behind the gathered ones, not yet handed over
    // Writing: where each gathered block ends, to cut a failed write back to whole blocks, and
    // the length of what has reached the file.
    std::array<int, kMaxBlocks> blockEnds_{};
    int blockCount_ = 0;
    std::int64_t fileEnd_ = 0;
    int pendingError_ = 0;  // a failure of a gathered write, told at the next call
};
