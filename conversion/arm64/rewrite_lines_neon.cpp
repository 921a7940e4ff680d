// The block kernel on Advanced SIMD (NEON), which every 64-bit ARM processor has. A chunk is
// loaded twice: in order, and spread over four registers byte by byte (register j holds the
// bytes 4k + j), from which a byte compare per register and three shifts with insert gather a
// bit per byte, in order, into one 64-bit mask. The rules are the same logic on the masks
// (block_rules.h); the kept bytes and LFs are packed eight at a time with table lookups, as by
// the AVX2 kernel: straight into the output inside a line, else into a side buffer from which
// the lines are copied one at a time, each with its line end. Lead bytes are looked up by their
// two halves with two table lookups. What it does not cover is left to the caller.

#include "conversion/block_kernel.h"
#include "conversion/block_rules.h"

#include <arm_neon.h>
#include <array>
#include <cstdint>
#include <cstring>

// GCC for arm64 would keep the chunk's steps as calls, the chunk going back and forth through
// memory; the loop is one function, as on x86.
#define ZAMENA_NEON_STEP [[gnu::always_inline]] inline

namespace {

using namespace BlockRules;
using namespace RuleBytes;

// A chunk's bytes spread over four registers: val[j] holds its bytes 4k + j, k from 0 to 15.
using TSpread = uint8x16x4_t;

// The bytes of the chunk at at, in order and spread: loaded where a whole chunk lies in the
// range, else the last bytes through a copy, NUL behind them (left to the caller); valid says
// which are the range's.
ZAMENA_NEON_STEP void LoadChunk(const char* begin, size_t at, size_t size, uint8x16x4_t& inOrder, TSpread& spread,
                                TMask& valid)
{
    if (size > at && size - at >= kChunk) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(begin + at);
        inOrder = vld1q_u8_x4(bytes);
        spread = vld4q_u8(bytes);
        valid = ~TMask{0};
        return;
    }
    alignas(16) std::uint8_t last[kChunk] = {};
    const size_t count = size > at ? size - at : 0;
    std::memcpy(last, begin + (count > 0 ? at : 0), count);
    valid = count > 0 ? (TMask{1} << count) - 1 : 0;
    inOrder = vld1q_u8_x4(last);
    spread = vld4q_u8(last);
}

// The mask of a chunk from the compares of its spread registers (all ones where a byte
// matched): bit i for byte i. Each insert puts the bits of one register below those of
// another, so that a byte holds the bits of four bytes in order, twice; the narrowing shift
// then takes four bits from each of two neighbouring bytes.
inline TMask GatherMask(uint8x16_t byte0, uint8x16_t byte1, uint8x16_t byte2, uint8x16_t byte3)
{
    const uint8x16_t low = vsriq_n_u8(byte1, byte0, 1);
    const uint8x16_t high = vsriq_n_u8(byte3, byte2, 1);
    const uint8x16_t four = vsriq_n_u8(high, low, 2);
    const uint8x16_t twice = vsriq_n_u8(four, four, 4);
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(twice), 4)), 0);
}

inline TMask MatchMask(const TSpread& spread, std::uint8_t wanted)
{
    const uint8x16_t row = vdupq_n_u8(wanted);
    return GatherMask(vceqq_u8(spread.val[0], row), vceqq_u8(spread.val[1], row), vceqq_u8(spread.val[2], row),
                      vceqq_u8(spread.val[3], row));
}

// All ones where bytes is a NUL or a byte 26.
inline uint8x16_t EndsText(uint8x16_t bytes)
{
    return vorrq_u8(vceqzq_u8(bytes), vceqq_u8(bytes, vdupq_n_u8(kEndOfInput)));
}

// All ones where bytes is a lead byte: the row of its low four bits holds one bit per high four
// bits from 8 to 15, and the bit of its high four bits must be in it.
inline uint8x16_t LeadBytesOf(uint8x16_t bytes, uint8x16_t rows)
{
    constexpr std::uint8_t kHighBits[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t row = vqtbl1q_u8(rows, vandq_u8(bytes, vdupq_n_u8(0x0F)));
    const uint8x16_t bit = vqtbl1q_u8(vld1q_u8(kHighBits), vshrq_n_u8(bytes, 4));
    return vtstq_u8(row, bit);
}

// What the chunks of a call are read from.
struct TChunkSource {
    const char* Begin;
    size_t Size;
    const TLeadByteTables& Tables;
};

// A chunk's bytes in order, every "#" made ";" (a second byte's too: the kernel puts those
// back), and its masks.
struct TChunk {
    uint8x16x4_t Bytes;
    TChunkMasks Masks;
    TMask Rare;  // its LFs, CRs and bytes left: a chunk without any is inside a line
};

inline uint8x16_t HashesMadeSemicolons(uint8x16_t bytes)
{
    const uint8x16_t hashes = vceqq_u8(bytes, vdupq_n_u8(kHash));
    return vaddq_u8(bytes, vandq_u8(hashes, vdupq_n_u8(kSemicolon - kHash)));
}

// The chunk at at, with second, the lead-byte parity, moved on past it; the lead bytes are
// looked up only with kLeadBytes (a lead-byte set, or a character begun before).
template <bool kLeadBytes>
ZAMENA_NEON_STEP TChunk ChunkAt(const TChunkSource& source, size_t at, TMask& second)
{
    TChunk chunk;
    TSpread spread;
    TMask valid;
    LoadChunk(source.Begin, at, source.Size, chunk.Bytes, spread, valid);
    TChunkMasks& masks = chunk.Masks;
    masks.Space = MatchMask(spread, kSpace);
    masks.Hash = MatchMask(spread, kHash);
    masks.Semicolon = MatchMask(spread, kSemicolon);
    masks.Slash = MatchMask(spread, kSlash);
    masks.LineFeed = MatchMask(spread, kLF);
    masks.Return = MatchMask(spread, kCR);
    masks.Left =
        GatherMask(EndsText(spread.val[0]), EndsText(spread.val[1]), EndsText(spread.val[2]), EndsText(spread.val[3])) |
        ~valid;
    chunk.Rare = RareBytes(masks);
    for (uint8x16_t& bytes : chunk.Bytes.val)
        bytes = HashesMadeSemicolons(bytes);
    if constexpr (kLeadBytes) {
        if (source.Tables.Any) {
            const uint8x16_t rows = vld1q_u8(source.Tables.NibbleRows);
            masks.Lead = GatherMask(LeadBytesOf(spread.val[0], rows), LeadBytesOf(spread.val[1], rows),
                                    LeadBytesOf(spread.val[2], rows), LeadBytesOf(spread.val[3], rows));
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

// For each way to keep bytes of eight, the places of the kept ones, packed to the front (the
// rest of the row is never looked at): of the first eight of sixteen bytes, and of the second.
constexpr std::array<std::uint64_t, 256> MakePackRows()
{
    std::array<std::uint64_t, 256> rows{};
    for (unsigned keep = 0; keep < 256; ++keep) {
        int to = 0;
        for (unsigned from = 0; from < 8; ++from) {
            if (keep & (1u << from))
                rows[keep] |= std::uint64_t{from} << (8 * to++);
        }
    }
    return rows;
}

alignas(64) constexpr std::array<std::uint64_t, 256> kPackFirstEight = MakePackRows();
alignas(64) constexpr std::array<std::uint64_t, 256> kPackSecondEight = [] {
    std::array<std::uint64_t, 256> rows = kPackFirstEight;
    for (std::uint64_t& row : rows)
        row += 0x0808080808080808;
    return rows;
}();

// Writes the bytes of text that keep says, packed, at to; returns how many. One table lookup
// packs each sixteen bytes as two eights, each stored whole whatever its number of bytes, so up
// to eight bytes past the count. Where each eight goes follows from the counts of kept bytes of
// the eights before it: one multiplication sums them all.
ZAMENA_NEON_STEP size_t StorePacked(char* to, const uint8x16x4_t& text, TMask keep)
{
    const std::uint64_t counts = vget_lane_u64(vreinterpret_u64_u8(vcnt_u8(vcreate_u8(keep))), 0);
    const std::uint64_t ends = counts * 0x0101010101010101;  // byte e: the kept bytes of the eights up to e
    size_t at = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const auto keepFirst = static_cast<unsigned>(keep >> (16 * quarter)) & 0xFF;
        const auto keepSecond = static_cast<unsigned>(keep >> (16 * quarter + 8)) & 0xFF;
        const uint64x1_t first = vld1_u64(&kPackFirstEight[keepFirst]);
        const uint64x2_t places = vld1q_lane_u64(&kPackSecondEight[keepSecond], vcombine_u64(first, first), 1);
        const uint8x16_t packed = vqtbl1q_u8(text.val[quarter], vreinterpretq_u8_u64(places));
        vst1_u8(reinterpret_cast<std::uint8_t*>(to + at), vget_low_u8(packed));
        at = static_cast<std::uint8_t>(ends >> (16 * quarter));
        vst1_u8(reinterpret_cast<std::uint8_t*>(to + at), vget_high_u8(packed));
        at = static_cast<std::uint8_t>(ends >> (16 * quarter + 8));
    }
    return at;
}

// Copies 64 bytes, of which the caller uses the first few.
inline void CopyChunkWidth(char* to, const char* from)
{
    vst1q_u8_x4(reinterpret_cast<std::uint8_t*>(to), vld1q_u8_x4(reinterpret_cast<const std::uint8_t*>(from)));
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
// to chunk.
template <bool kLeadBytes>
ZAMENA_NEON_STEP bool RewriteChunk(TChunkSource source, TChunkSink sink, size_t at, TChunk& chunk, TChunk& next,
                                   TLoopState& state)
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
        alignas(16) std::uint8_t text[kChunk];
        vst1q_u8_x4(text, chunk.Bytes);
        for (TMask secondHash = chunk.Masks.SecondHash; secondHash; secondHash &= secondHash - 1)
            text[__builtin_ctzll(secondHash)] = kHash;
        chunk.Bytes = vld1q_u8_x4(text);
    }
    if (InsideLine(chunk.Rare, next.Rare)) {
        const TMask kept = KeptInsideLine(chunk.Masks, next.Masks, carry);
        written += StorePacked(out + written, chunk.Bytes, kept);
    } else {
        // A chunk that is not written whole leaves the carry as it was before it.
        const bool unsettled = (LeftBytes(chunk.Masks, next.Masks) | LookAheadUnknown(next.Masks)) != 0;
        TCarry after = carry;
        const TMask lineFeed = chunk.Masks.LineFeed;
        const TChunkRules rules = ApplyRules(chunk.Masks, next.Masks, after);
        // The kept bytes with the LFs among them, packed; then each line that ends here, up
        // to the first byte left to the caller, with its line end.
        const TMask pack = rules.Kept | lineFeed;
        const size_t packedCount = StorePacked(packed, chunk.Bytes, pack);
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
// the chunk the rules are at and the next change places without a copy of either.
template <bool kLeadBytes>
TBlockRewrite RewriteChunks(const char* begin, const char* end, char* out, size_t room, TLineCarry& lineCarry,
                            const TLeadByteTables& tables, TCarry carry)
{
    TLoopState state;
    state.Carry = carry;
    state.SecondIn = carry.SecondByte;
    const TChunkSource source{.Begin = begin, .Size = static_cast<size_t>(end - begin), .Tables = tables};
    alignas(16) char packed[2 * kChunk];  // a chunk's width more than it fills, for the copies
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
TBlockRewrite RewriteChunksNeon(const char* begin, const char* end, char* out, size_t room, TLineCarry& lineCarry,
                                const TLeadByteTables& tables)
{
    TCarry carry;
    if (!BlockCarryOf(lineCarry, carry))
        return {0, 0};
    if (tables.Any || carry.SecondByte)
        return RewriteChunks<true>(begin, end, out, room, lineCarry, tables, carry);
    return RewriteChunks<false>(begin, end, out, room, lineCarry, tables, carry);
}
