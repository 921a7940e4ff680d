#include "rewrite_kernel.h"

// The block kernel on AVX2, for processors without AVX-512: the chunks' masks come from byte
// compares and their sign bits, the rules are the same logic on them (block_rules.h), and the
// kept bytes and LFs of a chunk are packed eight bytes at a time with a byte shuffle from a table
// of the 256 ways to keep bytes of eight. The lines are then copied out of the packed bytes one
// at a time, each with its line end. Lines it does not cover are left to the caller, as by the
// AVX-512 kernel.

#if ZAMENA_BLOCK_KERNEL

#include "block_rules.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#define ZAMENA_AVX2_KERNEL __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace {

using namespace BlockRules;

struct TChunk {
    __m256i Low, High;
    TChunkMasks Masks;
};

ZAMENA_AVX2_KERNEL inline TMask MatchMask(__m256i low, __m256i high, char byte)
{
    const __m256i wanted = _mm256_set1_epi8(byte);
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    return lowBits | TMask{highBits} << 32;
}

ZAMENA_AVX2_KERNEL inline TChunk ChunkAt(const char* begin, size_t at, size_t size, bool highBytesLeft)
{
    TChunk chunk;
    TMask valid = ~TMask{0};
    if (size > at && size - at >= kChunk) {
        chunk.Low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at));
        chunk.High = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + 32));
    } else {
        // The last bytes, read through a copy: past them the chunk holds NUL, left to the caller.
        alignas(32) char last[kChunk] = {};
        const size_t count = size > at ? size - at : 0;
        std::memcpy(last, begin + (count > 0 ? at : 0), count);
        valid = count > 0 ? (TMask{1} << count) - 1 : 0;
        chunk.Low = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
        chunk.High = _mm256_load_si256(reinterpret_cast<const __m256i*>(last + 32));
    }
    TChunkMasks& masks = chunk.Masks;
    masks.LineFeed = MatchMask(chunk.Low, chunk.High, '\n');
    masks.Return = MatchMask(chunk.Low, chunk.High, '\r');
    masks.Space = MatchMask(chunk.Low, chunk.High, ' ');
    masks.Hash = MatchMask(chunk.Low, chunk.High, '#');
    masks.Semicolon = MatchMask(chunk.Low, chunk.High, ';');
    masks.Slash = MatchMask(chunk.Low, chunk.High, '/');
    TMask left = MatchMask(chunk.Low, chunk.High, '\0') | MatchMask(chunk.Low, chunk.High, 26) | ~valid;
    if (highBytesLeft) {
        left |= static_cast<std::uint32_t>(_mm256_movemask_epi8(chunk.Low)) |
                TMask{static_cast<std::uint32_t>(_mm256_movemask_epi8(chunk.High))} << 32;
    }
    masks.Left = left;
    return chunk;
}

// For each way to keep bytes of eight, the shuffle that packs the kept ones to the front.
constexpr std::array<std::uint64_t, 256> MakePackShuffles()
{
    std::array<std::uint64_t, 256> shuffles{};
    for (unsigned keep = 0; keep < 256; ++keep) {
        std::uint64_t shuffle = 0;
        int to = 0;
        for (int from = 0; from < 8; ++from) {
            if (keep & (1u << from))
                shuffle |= std::uint64_t(from) << (8 * to++);
        }
        for (; to < 8; ++to)
            shuffle |= std::uint64_t(0x80) << (8 * to);
        shuffles[keep] = shuffle;
    }
    return shuffles;
}

constexpr std::array<std::uint64_t, 256> kPackShuffles = MakePackShuffles();

// Copies 64 bytes, of which the caller uses the first few.
ZAMENA_AVX2_KERNEL inline void CopyChunkWidth(char* to, const char* from)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
}

}  // namespace

ZAMENA_AVX2_KERNEL TBlockRewrite RewriteLinesAvx2(const char* begin, const char* end, char* out, size_t room,
                                                  bool highBytesLeft)
{
    const size_t size = static_cast<size_t>(end - begin);
    TBlockRewrite done{0, 0};
    size_t written = 0;
    TCarry carry;
    TChunk chunk = ChunkAt(begin, 0, size, highBytesLeft);
    const __m256i hashes = _mm256_set1_epi8('#');
    const __m256i semicolons = _mm256_set1_epi8(';');
    std::uint32_t lineEnds;
    std::memcpy(&lineEnds, "\r\n\r\n", 4);
    alignas(32) char text[kChunk];
    alignas(32) char packed[2 * kChunk];  // a chunk's width more than it fills, for the copies
    for (size_t at = 0;; at += kChunk) {
        if (room - written < kRoomPerChunk)
            break;
        const TChunk next = ChunkAt(begin, at + kChunk, size, highBytesLeft);
        const TMask lineFeed = chunk.Masks.LineFeed;
        const TChunkRules rules = ApplyRules(chunk.Masks, next.Masks, carry);
        _mm256_store_si256(reinterpret_cast<__m256i*>(text),
                           _mm256_blendv_epi8(chunk.Low, semicolons, _mm256_cmpeq_epi8(chunk.Low, hashes)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(text + 32),
                           _mm256_blendv_epi8(chunk.High, semicolons, _mm256_cmpeq_epi8(chunk.High, hashes)));
        // The kept bytes with the LFs among them, packed.
        const TMask pack = rules.Kept | lineFeed;
        size_t packedCount = 0;
        for (int group = 0; group < 8; ++group) {
            const unsigned keep = static_cast<unsigned>(pack >> (8 * group)) & 0xFF;
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + 8 * group));
            const __m128i shuffle = _mm_cvtsi64_si128(static_cast<long long>(kPackShuffles[keep]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(packed + packedCount), _mm_shuffle_epi8(bytes, shuffle));
            packedCount += static_cast<size_t>(__builtin_popcount(keep));
        }
        // Each line that ends here, up to the first byte left to the caller, then its line end.
        TMask ends = rules.Left ? lineFeed & ((TMask{1} << __builtin_ctzll(rules.Left)) - 1) : lineFeed;
        size_t from = 0;  // in the packed bytes
        while (ends) {
            const int lineEnd = __builtin_ctzll(ends);
            const size_t lineFeedAt = static_cast<size_t>(__builtin_popcountll(pack & ((TMask{1} << lineEnd) - 1)));
            CopyChunkWidth(out + written, packed + from);
            written += lineFeedAt - from;
            std::memcpy(out + written, &lineEnds, 4);
            written += (rules.EmptyLine >> lineEnd) & 1 ? 2 : 4;
            from = lineFeedAt + 1;
            ends &= ends - 1;
            done = {at + static_cast<size_t>(lineEnd) + 1, written};
        }
        if (rules.Left)
            break;
        CopyChunkWidth(out + written, packed + from);
        written += packedCount - from;
        chunk = next;
    }
    return done;
}

#endif
