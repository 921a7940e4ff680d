// The cache of the file services over a file that takes only so many bytes, on every platform:
// a failed gathered write leaves exactly the whole blocks handed over before it (whatever their
// size), the failure is told at the next call or when the rest is written out, and nothing is
// written or read in more calls than the cache needs.

#include "platform/files/error_codes.h"
#include "platform/files/file_cache.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kRefused = 112;

// A file in memory that takes bytes up to its limit; a write that reaches the limit is short,
// and fails as the system's next call would, or, SilentWhenFull, takes nothing more and says
// nothing. A write may also be short without a failure, at MostPerCall bytes.
class TLimitedFile final : public TCachedStorage {
public:
    int ReadSome(char* buffer, int size, int& count) override
    {
        ++Reads;
        count = static_cast<int>(std::min<size_t>(static_cast<size_t>(size), Input.size() - ReadAt));
        std::copy_n(Input.data() + ReadAt, count, buffer);
        ReadAt += static_cast<size_t>(count);
        return 0;
    }
    int WriteAt(const char* bytes, int size, std::int64_t offset, int& done) override
    {
        if (++Writes > 1000) {
            ADD_FAILURE() << "the file was asked again and again";
            return kRefused;
        }
        EXPECT_EQ(static_cast<size_t>(offset), Bytes.size()) << "gathered blocks go at the end";
        const size_t room = Limit > Bytes.size() ? Limit - Bytes.size() : 0;
        done = static_cast<int>(std::min({room, static_cast<size_t>(size), MostPerCall}));
        Bytes.append(bytes, static_cast<size_t>(done));
        const bool reachedTheLimit = room < static_cast<size_t>(size) && static_cast<size_t>(done) == room;
        return reachedTheLimit && !SilentWhenFull ? kRefused : 0;
    }
    int CutBack(std::int64_t length) override
    {
        Bytes.resize(static_cast<size_t>(length));
        return 0;
    }

    std::string Bytes;
    size_t Limit = std::string::npos;
    size_t MostPerCall = std::string::npos;
    bool SilentWhenFull = false;
    int Writes = 0;
    std::string Input;
    size_t ReadAt = 0;
    int Reads = 0;
};

std::string Block(int index, int size)
{
    return std::string(static_cast<size_t>(size), static_cast<char>('A' + index % 26));
}

struct TLimitCase {
    const char* Name;
    int BlockSize;  // of each block handed over
    int Blocks;     // handed over, one call each, until one is refused
    size_t Limit;   // bytes the file takes
    bool ToldAtFlush;
    size_t Kept;  // bytes left in the file
};

void PrintTo(const TLimitCase& c, std::ostream* out) { *out << c.Name; }

class GatheredWriteThatFails : public testing::TestWithParam<TLimitCase> {};

TEST_P(GatheredWriteThatFails, LeavesTheWholeBlocksHandedOver)
{
    const TLimitCase& c = GetParam();
    TLimitedFile file;
    file.Limit = c.Limit;
    TFileCache cache;
    std::string handedOver;
    int code = 0;
    int index = 0;
    for (; index < c.Blocks && code == 0; ++index) {
        code = cache.Write(file, Block(index, c.BlockSize).data(), c.BlockSize);
        if (code == 0)
            handedOver += Block(index, c.BlockSize);
    }
    const int flushCode = cache.Flush(file);
    if (c.ToldAtFlush) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(flushCode, kRefused);
    } else {
        EXPECT_EQ(code, kRefused);
        EXPECT_EQ(flushCode, 0) << "told once";
    }
    EXPECT_EQ(file.Bytes.size(), c.Kept);
    EXPECT_TRUE(file.Bytes == handedOver.substr(0, c.Kept));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, GatheredWriteThatFails, testing::Values(
    // Cut in the eighth block of 128.
    TLimitCase{"ToldAtTheNextCall", 128, 2000, 1000, false, 7 * 128},
    TLimitCase{"ToldAtFlush", 128, 20, 1000, true, 7 * 128},
    TLimitCase{"LimitOnABlockBoundary", 128, 20, 1024, true, 8 * 128},
    TLimitCase{"NothingTaken", 128, 20, 0, true, 0},
    // The blocks are the caller's, whatever their size.
    TLimitCase{"BlocksOfAHundredBytes", 100, 20, 1050, true, 1000},
    // The first gathered write succeeds; the second fails 4464 bytes in.
    TLimitCase{"InTheSecondGatheredWrite", 128, 2000, TFileCache::kSize + 4464, false,
               TFileCache::kSize + 34 * 128}),
    [](const auto& info) { return info.param.Name; });
// clang-format on

TEST(GatheredWrite, GoesOutWhenTheCacheIsFullOrFlushed)
{
    TLimitedFile file;
    TFileCache cache;
    const int blocksInTheCache = TFileCache::kSize / 128;
    std::string expected;
    for (int index = 0; index < blocksInTheCache + 10; ++index) {
        ASSERT_EQ(cache.Write(file, Block(index, 128).data(), 128), 0);
        expected += Block(index, 128);
        EXPECT_EQ(file.Writes, index + 1 < blocksInTheCache ? 0 : 1) << "block " << index;
    }
    EXPECT_EQ(cache.Flush(file), 0);
    EXPECT_EQ(file.Writes, 2);
    EXPECT_TRUE(file.Bytes == expected);
}

// The system may take fewer bytes than it was handed, without a failure; the rest follows.
TEST(GatheredWrite, GoesOnAfterAShortWrite)
{
    TLimitedFile file;
    file.MostPerCall = 1000;
    TFileCache cache;
    std::string expected;
    for (int index = 0; index < 20; ++index) {
        ASSERT_EQ(cache.Write(file, Block(index, 128).data(), 128), 0);
        expected += Block(index, 128);
    }
    EXPECT_EQ(cache.Flush(file), 0);
    EXPECT_TRUE(file.Bytes == expected);
    EXPECT_EQ(file.Writes, 3);
}

// A file that takes nothing more and gives no reason is full: told as such and cut back to the
// whole blocks, instead of being asked again forever.
TEST(GatheredWrite, AFileThatTakesNothingAndSaysNothingIsFull)
{
    TLimitedFile file;
    file.Limit = 1000;
    file.MostPerCall = 300;
    file.SilentWhenFull = true;
    TFileCache cache;
    std::string handedOver;
    for (int index = 0; index < 20; ++index) {
        ASSERT_EQ(cache.Write(file, Block(index, 128).data(), 128), 0);
        handedOver += Block(index, 128);
    }
    EXPECT_EQ(cache.Flush(file), ErrorCode::DiskFull);
    EXPECT_TRUE(file.Bytes == handedOver.substr(0, 7 * 128));
}

// A block larger than the cache is taken as cache-sized blocks of its own.
TEST(GatheredWrite, TakesABlockLargerThanTheCache)
{
    TLimitedFile file;
    TFileCache cache;
    std::string large(3 * TFileCache::kSize + 77, ' ');
    for (size_t index = 0; index < large.size(); ++index)
        large[index] = static_cast<char>('a' + index % 23);
    ASSERT_EQ(cache.Write(file, large.data(), static_cast<int>(large.size())), 0);
    EXPECT_EQ(cache.Flush(file), 0);
    EXPECT_TRUE(file.Bytes == large);

    TLimitedFile limited;
    limited.Limit = TFileCache::kSize + 1000;
    TFileCache second;
    const int code = second.Write(limited, large.data(), static_cast<int>(large.size()));
    EXPECT_EQ(code == 0 ? second.Flush(limited) : code, kRefused);
    EXPECT_EQ(limited.Bytes.size(), static_cast<size_t>(TFileCache::kSize)) << "no part of a block is kept";
}

TEST(ReadAhead, AsksTheFileOnceForEachCacheful)
{
    TLimitedFile file;
    file.Input = std::string(2 * TFileCache::kSize + 5, 'r');
    file.Input[TFileCache::kSize] = 'x';
    TFileCache cache;
    std::string got;
    char buffer[128];
    int count = 0;
    do {
        ASSERT_EQ(cache.Read(file, buffer, sizeof buffer, count), 0);
        got.append(buffer, static_cast<size_t>(count));
    } while (count > 0);
    EXPECT_TRUE(got == file.Input);
    EXPECT_EQ(file.Reads, 4) << "three caches full and the end";

    cache.DropReadAhead();
    file.ReadAt = 0;
    ASSERT_EQ(cache.Read(file, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), std::string(128, 'r')) << "read again from the start";
}

}  // namespace
