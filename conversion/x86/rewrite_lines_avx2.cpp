// The block kernel on AVX2, for processors without AVX-512: the chunks' masks come from byte
// compares and their sign bits, the rules are the same logic on them (block_rules.h), and the
// kept bytes and LFs of a chunk are packed sixteen bytes at a time with one byte shuffle, put
// together from two tables of the 256 ways to keep bytes of eight: straight into the output
// inside a line, else into a side buffer from which the lines are copied one at a time, each
// with its line end. Lead bytes are looked up by their two halves with two byte shuffles. What
// it does not cover is left to the caller, as by the AVX-512 kernel.

#include "conversion/block_kernel.h"
#include "conversion/block_rules.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#define ZAMENA_AVX2_KERNEL __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace {

using namespace BlockRules;
using namespace RuleBytes;

// The bytes of the chunk at at: loaded where a whole chunk lies in the range, else the last
// bytes through a copy, NUL behind them (left to the caller); valid says which are the range's.
ZAMENA_AVX2_KERNEL inline void LoadChunk(const char* begin, size_t at, size_t size, __m256i& low, __m256i& high,
                                         TMask& valid)
{
    if (size > at && size - at >= kChunk) {
        low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at));
        high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + at + 32));
        valid = ~TMask{0};
        return;
    }
    alignas(32) char last[kChunk] = {};
    const size_t count = size > at ? size - at : 0;
    std::memcpy(last, begin + (count > 0 ? at : 0), count);
    valid = count > 0 ? (TMask{1} << count) - 1 : 0;
    low = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
    high = _mm256_load_si256(reinterpret_cast<const __m256i*>(last + 32));
}

// The bytes the chunks are compared with, each over a register's width. They are made once
// for a call and then hidden from the compiler, which would otherwise, short of registers, make
// each again for every chunk from an immediate in three instructions, where a compare can take
// one set aside on the stack as its operand.
struct TByteRows {
    __m256i Space, Hash, Semicolon, Slash, LineFeed, Return, EndOfInput, HashToSemicolon;
};

ZAMENA_AVX2_KERNEL inline TByteRows MakeByteRows()
{
    TByteRows rows{
        .Space = _mm256_set1_epi8(kSpace),
        .Hash = _mm256_set1_epi8(kHash),
        .Semicolon = _mm256_set1_epi8(kSemicolon),
        .Slash = _mm256_set1_epi8(kSlash),
        .LineFeed = _mm256_set1_epi8(kLF),
        .Return = _mm256_set1_epi8(kCR),
        .EndOfInput = _mm256_set1_epi8(kEndOfInput),
        .HashToSemicolon = _mm256_set1_epi8(kSemicolon - kHash),
    };
    asm(""
        : "+x"(rows.Space), "+x"(rows.Hash), "+x"(rows.Semicolon), "+x"(rows.Slash), "+x"(rows.LineFeed),
          "+x"(rows.Return), "+x"(rows.EndOfInput), "+x"(rows.HashToSemicolon));
    return rows;
}

ZAMENA_AVX2_KERNEL inline TMask MatchMask(__m256i low, __m256i high, __m256i wanted)
{
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    return lowBits | TMask{highBits} << 32;
}

// Bit i set where byte i of the two halves is a lead byte: the row of its low four bits holds
// one bit per high four bits from 8 to 15, and the bit of its high four bits must be in it.
ZAMENA_AVX2_KERNEL inline std::uint32_t LeadBits(__m256i bytes, __m256i rows)
{
    const __m256i highBits = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0,
                                              0, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i row = _mm256_shuffle_epi8(rows, _mm256_and_si256(bytes, nibble));
    const __m256i bit = _mm256_shuffle_epi8(highBits, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

// What the chunks of a call are read from and compared with.
struct TChunkSource {
    const char* Begin;
    size_t Size;
    const TLeadByteTables& Tables;
    const TByteRows& Wanted;
};

// A chunk's bytes, every "#" made ";" (a second byte's too: the kernel puts those back), and its masks.
struct TChunk {
    __m256i Low, High;
    TChunkMasks Masks;
    TMask Rare;  // its LFs, CRs and bytes left: a chunk without any is inside a line
};

ZAMENA_AVX2_KERNEL inline __m256i HashesMadeSemicolons(__m256i bytes, const TByteRows& wanted)
{
    return _mm256_add_epi8(bytes, _mm256_and_si256(_mm256_cmpeq_epi8(bytes, wanted.Hash), wanted.HashToSemicolon));
}

// The chunk at at, with second, the lead-byte parity, moved on past it; the lead bytes are
// looked up only with kLeadBytes (a lead-byte set, or a character begun before).
template <bool kLeadBytes>
ZAMENA_AVX2_KERNEL inline TChunk ChunkAt(const TChunkSource& source, size_t at, TMask& second)
{
    const TByteRows& wanted = source.Wanted;
    __m256i low, high;
    TMask valid;
    LoadChunk(source.Begin, at, source.Size, low, high, valid);
    TChunk chunk;
    TChunkMasks& masks = chunk.Masks;
    masks.Space = MatchMask(low, high, wanted.Space);
    masks.Hash = MatchMask(low, high, wanted.Hash);
    masks.Semicolon = MatchMask(low, high, wanted.Semicolon);
    masks.Slash = MatchMask(low, high, wanted.Slash);
    masks.LineFeed = MatchMask(low, high, wanted.LineFeed);
    masks.Return = MatchMask(low, high, wanted.Return);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i end = wanted.EndOfInput;
    const auto leftLow = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(low, zero), _mm256_cmpeq_epi8(low, end))));
    const auto leftHigh = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(high, zero), _mm256_cmpeq_epi8(high, end))));
    masks.Left = (leftLow | TMask{leftHigh} << 32) | ~valid;
    chunk.Rare = RareBytes(masks);
    chunk.Low = HashesMadeSemicolons(low, wanted);
    chunk.High = HashesMadeSemicolons(high, wanted);
    if constexpr (kLeadBytes) {
        if (source.Tables.Any) {
            const __m256i rows = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(source.Tables.NibbleRows)));
            masks.Lead = LeadBits(low, rows) | TMask{LeadBits(high, rows)} << 32;
        } else {
            masks.Lead = 0;
        }
        TakeOutSecondBytes(masks, second);
    } else {
        masks.Lead = 0;
        masks.SecondHash = 0;
        masks.SecondOut = 0;
    }
    return chunk;
}

// For each way to keep bytes of eight, the shuffle that packs the kept ones to the front: of
// the first eight of sixteen bytes, or of the second (from 8).
constexpr std::array<std::uint64_t, 256> MakePackShuffles(int from8)
{
    std::array<std::uint64_t, 256> shuffles{};
    for (unsigned keep = 0; keep < 256; ++keep) {
        std::uint64_t shuffle = 0;
        int to = 0;
        for (int from = 0; from < 8; ++from) {
            if (keep & (1u << from))
                shuffle |= std::uint64_t(from8 + from) << (8 * to++);
        }
        for (; to < 8; ++to)
            shuffle |= std::uint64_t(0x80) << (8 * to);
        shuffles[keep] = shuffle;
    }
    return shuffles;
}

alignas(64) constexpr std::array<std::uint64_t, 256> kPackFirstEight = MakePackShuffles(0);
alignas(64) constexpr std::array<std::uint64_t, 256> kPackSecondEight = MakePackShuffles(8);

// Writes the bytes of text that keep says, packed, at to; returns how many. One shuffle packs
// each sixteen bytes as two eights, each stored whole whatever its number of bytes, so up to
// eight bytes past the count.
ZAMENA_AVX2_KERNEL inline size_t StorePacked(char* to, __m256i low, __m256i high, TMask keep)
{
    const __m128i quarters[4] = {_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1),
                                 _mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)};
    size_t count = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const auto keepFirst = static_cast<unsigned>(keep >> (16 * quarter)) & 0xFF;
        const auto keepSecond = static_cast<unsigned>(keep >> (16 * quarter + 8)) & 0xFF;
        const __m128d first =
            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPackFirstEight[keepFirst])));
        const __m128i shuffle =
            _mm_castpd_si128(_mm_loadh_pd(first, reinterpret_cast<const double*>(&kPackSecondEight[keepSecond])));
        const __m128i packed = _mm_shuffle_epi8(quarters[quarter], shuffle);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count), packed);
        count += static_cast<size_t>(__builtin_popcount(keepFirst));
        // The store of the high half that may go anywhere: GCC's storeh_pd stores through a double*.
        _mm_storeh_pi(reinterpret_cast<__m64*>(to + count), _mm_castsi128_ps(packed));
        count += static_cast<size_t>(__builtin_popcount(keepSecond));
    }
    return count;
}

// Copies 64 bytes, of which the caller uses the first few.
ZAMENA_AVX2_KERNEL inline void CopyChunkWidth(char* to, const char* from)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
}

// Where the chunk loop stands between two chunks.
struct TLoopState {
    // The chunks are classified one ahead of the rules: Carry.SecondByte is the lead-byte parity
    // into the next chunk to classify, SecondIn the one into the chunk the rules are at.
    TCarry Carry;
    TMask SecondIn;
    size_t Written = 0;
    TBlockRewrite Done{0, 0};
    bool EndedAtLineEnd = false;
};

// Where the chunks of a call are written: the output with its room, and the side buffer where
// the kept bytes of a chunk with line ends are packed before its lines are copied out.
struct TChunkSink {
    char* Out;
    size_t Room;
    char* Packed;
};

// The rules for the chunk at at, the next one classified into next; false where the loop stops.
// What stays the same for a call comes by value, apart from the state that changes from chunk
// to chunk: GCC then keeps both in registers, where in one struct, or behind a reference that
// the output's stores might reach, it keeps them in memory and loads them again for every chunk.
template <bool kLeadBytes>
ZAMENA_AVX2_KERNEL inline bool RewriteChunk(TChunkSource source, TChunkSink sink, size_t at, TChunk& chunk,
                                            TChunk& next, TLoopState& state)
{
    if (sink.Room - state.Written < kRoomPerChunk)
        return false;
    char* const out = sink.Out;
    char* const packed = sink.Packed;
    TCarry& carry = state.Carry;
    size_t& written = state.Written;
    const TMask nextSecondIn = carry.SecondByte;
    next = ChunkAt<kLeadBytes>(source, at + kChunk, carry.SecondByte);
    if (kLeadBytes && chunk.Masks.SecondHash) {  // a "#" that is a second byte stays as it is
        alignas(32) char text[kChunk];
        _mm256_store_si256(reinterpret_cast<__m256i*>(text), chunk.Low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(text + 32), chunk.High);
        for (TMask secondHash = chunk.Masks.SecondHash; secondHash; secondHash &= secondHash - 1)
            text[__builtin_ctzll(secondHash)] = kHash;
        chunk.Low = _mm256_load_si256(reinterpret_cast<const __m256i*>(text));
        chunk.High = _mm256_load_si256(reinterpret_cast<const __m256i*>(text + 32));
    }
    if (InsideLine(chunk.Rare, next.Rare)) {
        const TMask kept = KeptInsideLine(chunk.Masks, next.Masks, carry);
        written += StorePacked(out + written, chunk.Low, chunk.High, kept);
    } else {
        // A chunk that is not written whole leaves the carry as it was before it.
        const bool unsettled = (LeftBytes(chunk.Masks, next.Masks) | LookAheadUnknown(next.Masks)) != 0;
        TCarry after = carry;
        const TMask lineFeed = chunk.Masks.LineFeed;
        const TChunkRules rules = ApplyRules(chunk.Masks, next.Masks, after);
        // The kept bytes with the LFs among them, packed; then each line that ends here, up
        // to the first byte left to the caller, with its line end.
        const TMask pack = rules.Kept | lineFeed;
        const size_t packedCount = StorePacked(packed, chunk.Low, chunk.High, pack);
        TMask ends = rules.Left ? lineFeed & ((TMask{1} << __builtin_ctzll(rules.Left)) - 1) : lineFeed;
        std::uint32_t lineEnds;
        std::memcpy(&lineEnds, kLineEnds, 4);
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
            state.Done = {at + static_cast<size_t>(lineEnd) + 1, written};
            state.EndedAtLineEnd = true;
        }
        if (unsettled)
            return false;
        carry = after;
        CopyChunkWidth(out + written, packed + from);
        written += packedCount - from;
    }
    state.Done = {at + kChunk, written};
    state.EndedAtLineEnd = false;
    state.SecondIn = nextSecondIn;
    return true;
}

// The chunk loop, with or without lead bytes to look up. It takes two chunks a turn, so that
// the chunk the rules are at and the next change places without a copy of either (which would
// cost a stalled load of what was just stored in smaller pieces) and without an index to them.
template <bool kLeadBytes>
ZAMENA_AVX2_KERNEL TBlockRewrite RewriteChunks(const char* begin, const char* end, char* out, size_t room,
                                               TLineCarry& lineCarry, const TLeadByteTables& tables, TCarry carry)
{
    TLoopState state;
    state.Carry = carry;
    state.SecondIn = carry.SecondByte;
    const TByteRows wanted = MakeByteRows();
    const TChunkSource source{
        .Begin = begin,
        .Size = static_cast<size_t>(end - begin),
        .Tables = tables,
        .Wanted = wanted,
    };
    alignas(32) char packed[2 * kChunk];  // a chunk's width more than it fills, for the copies
    const TChunkSink sink{.Out = out, .Room = room, .Packed = packed};
    TChunk one = ChunkAt<kLeadBytes>(source, 0, state.Carry.SecondByte);
    TChunk other;
    for (size_t at = 0;; at += 2 * kChunk) {
        if (!RewriteChunk<kLeadBytes>(source, sink, at, one, other, state))
            break;
        if (!RewriteChunk<kLeadBytes>(source, sink, at + kChunk, other, one, state))
            break;
    }
    if (state.Done.Read > 0)
        lineCarry = state.EndedAtLineEnd ? LineStartCarry() : LineCarryOf(state.Carry, state.SecondIn);
    return state.Done;
}

}  // namespace

// The chunk loop from the line carry, where the masks can state it; with the lead-byte lookup
// where the set has lead bytes or a character was begun before.
ZAMENA_AVX2_KERNEL TBlockRewrite RewriteChunksAvx2(const char* begin, const char* end, char* out, size_t room,
                                                   TLineCarry& lineCarry, const TLeadByteTables& tables)
{
    TCarry carry;
    if (!BlockCarryOf(lineCarry, carry))
        return {0, 0};
    if (tables.Any || carry.SecondByte)
        return RewriteChunks<true>(begin, end, out, room, lineCarry, tables, carry);
    return RewriteChunks<false>(begin, end, out, room, lineCarry, tables, carry);
}
