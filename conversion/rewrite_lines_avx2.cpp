#include "rewrite_kernel.h"

// The block kernel on AVX2, for processors without AVX-512: the chunks' masks come from byte
// compares and their sign bits, the rules are the same logic on them (block_rules.h), and the
// kept bytes and LFs of a chunk are packed eight bytes at a time with a byte shuffle from a table
// of the 256 ways to keep bytes of eight. The lines are then copied out of the packed bytes one
// at a time, each with its line end. Lead bytes are looked up by their two halves with two byte
// shuffles. What it does not cover is left to the caller, as by the AVX-512 kernel.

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

// Bit i set where byte i of the two halves is a lead byte: the row of its low four bits holds
// one bit per high four bits from 8 to 15, and the bit of its high four bits must be in it.
ZAMENA_AVX2_KERNEL inline std::uint32_t LeadBits(__m256i bytes, __m256i rows, __m256i highBits)
{
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i row = _mm256_shuffle_epi8(rows, _mm256_and_si256(bytes, nibble));
    const __m256i bit = _mm256_shuffle_epi8(highBits, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

ZAMENA_AVX2_KERNEL inline TMask LeadMask(__m256i low, __m256i high, __m256i rows, __m256i highBits)
{
    return LeadBits(low, rows, highBits) | TMask{LeadBits(high, rows, highBits)} << 32;
}

ZAMENA_AVX2_KERNEL inline TChunk ChunkAt(const char* begin, size_t at, size_t size, const TLeadByteTables& tables,
                                         __m256i rows, __m256i highBits, TMask& second)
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
    masks.Left = left;
    masks.Lead = tables.Any ? LeadMask(chunk.Low, chunk.High, rows, highBits) : 0;
    TakeOutSecondBytes(masks, second);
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

ZAMENA_AVX2_KERNEL TBlockRewrite RewriteChunksAvx2(const char* begin, const char* end, char* out, size_t room,
                                                   TLineCarry& lineCarry, const TLeadByteTables& tables)
{
    const size_t size = static_cast<size_t>(end - begin);
    TBlockRewrite done{0, 0};
    size_t written = 0;
    TCarry carry;
    if (!BlockCarryOf(lineCarry, carry))
        return done;
    const __m256i rows =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.NibbleRows)));
    const __m256i highBits = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0,
                                              0, 1, 2, 4, 8, 16, 32, 64, -128);
    TChunk chunk = ChunkAt(begin, 0, size, tables, rows, highBits, carry.SecondByte);
    const __m256i hashes = _mm256_set1_epi8('#');
    const __m256i semicolons = _mm256_set1_epi8(';');
    std::uint32_t lineEnds;
    std::memcpy(&lineEnds, RuleBytes::kLineEnds, 4);
    TCarry settled = carry;  // after the last chunk written whole
    TMask settledSecond = 0;
    bool endedAtLineEnd = false;
    alignas(32) char text[kChunk];
    alignas(32) char packed[2 * kChunk];  // a chunk's width more than it fills, for the copies
    for (size_t at = 0;; at += kChunk) {
        if (room - written < kRoomPerChunk)
            break;
        const TChunk next = ChunkAt(begin, at + kChunk, size, tables, rows, highBits, carry.SecondByte);
        const TMask lineFeed = chunk.Masks.LineFeed;
        const TChunkRules rules = ApplyRules(chunk.Masks, next.Masks, carry);
        _mm256_store_si256(reinterpret_cast<__m256i*>(text),
                           _mm256_blendv_epi8(chunk.Low, semicolons, _mm256_cmpeq_epi8(chunk.Low, hashes)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(text + 32),
                           _mm256_blendv_epi8(chunk.High, semicolons, _mm256_cmpeq_epi8(chunk.High, hashes)));
        for (TMask secondHash = chunk.Masks.SecondHash; secondHash; secondHash &= secondHash - 1)
            text[__builtin_ctzll(secondHash)] = '#';  // a second byte stays as it is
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
        const bool unsettled = (rules.Left | LookAheadUnknown(next.Masks)) != 0;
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
            endedAtLineEnd = true;
        }
        if (unsettled)
            break;
        CopyChunkWidth(out + written, packed + from);
        written += packedCount - from;
        done = {at + kChunk, written};
        endedAtLineEnd = false;
        settled = carry;
        settledSecond = chunk.Masks.SecondOut;
        chunk = next;
    }
    if (done.Read > 0)
        lineCarry = endedAtLineEnd ? LineStartCarry() : LineCarryOf(settled, settledSecond);
    return done;
}

#endif
