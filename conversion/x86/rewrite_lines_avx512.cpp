// The block kernel on AVX-512 VBMI and VBMI2: 64 input bytes at a time become bit masks (line
// ends, spaces, "#", ";", "/", bytes it leaves to the line-by-line rewrite), the rules are logic
// on those masks (block_rules.h), and the kept bytes with their line ends are packed with the
// byte-compress instruction. Lead bytes are looked up with a two-table byte permutation; a line
// with a lone CR, a NUL or a byte 26, and the last bytes of the range, are left to the caller.

#include "conversion/block_kernel.h"
#include "conversion/block_rules.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>

// A test build of this file, with the VBMI and VBMI2 instructions emulated, states a target without them.
#ifndef ZAMENA_AVX512_TARGET
#define ZAMENA_AVX512_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"
#endif
#define ZAMENA_AVX512_KERNEL __attribute__((target(ZAMENA_AVX512_TARGET)))

namespace {

using namespace BlockRules;
using namespace RuleBytes;

struct TChunk {
    __m512i Bytes;
    TChunkMasks Masks;
};

// The bytes the chunks are compared with, made once for a call and then hidden from the
// compiler, which would otherwise make each again from an immediate for every chunk.
struct TByteRows {
    __m512i LineFeed, Return, Space, Hash, Semicolon, Slash, EndOfInput;
};

ZAMENA_AVX512_KERNEL inline TByteRows MakeByteRows()
{
    TByteRows rows{
        .LineFeed = _mm512_set1_epi8(kLF),
        .Return = _mm512_set1_epi8(kCR),
        .Space = _mm512_set1_epi8(kSpace),
        .Hash = _mm512_set1_epi8(kHash),
        .Semicolon = _mm512_set1_epi8(kSemicolon),
        .Slash = _mm512_set1_epi8(kSlash),
        .EndOfInput = _mm512_set1_epi8(kEndOfInput),
    };
    asm(""
        : "+v"(rows.LineFeed), "+v"(rows.Return), "+v"(rows.Space), "+v"(rows.Hash), "+v"(rows.Semicolon),
          "+v"(rows.Slash), "+v"(rows.EndOfInput));
    return rows;
}

// What the chunks of a call are read from, compared with and looked up in: the table of lead
// bytes above 127 in two registers, LeadLow for 128 to 191 and LeadHigh for 192 to 255.
struct TChunkSource {
    const char* Begin;
    size_t Size;
    bool AnyLeadBytes;
    const TByteRows& Wanted;
    __m512i LeadLow, LeadHigh;
};

// The chunk at at, with second, the lead-byte parity, moved on past it; the lead bytes are
// looked up only with kLeadBytes (a lead-byte set, or a character begun before).
template <bool kLeadBytes>
ZAMENA_AVX512_KERNEL inline TChunk ChunkAt(const TChunkSource& source, size_t at, TMask& second)
{
    const char* const begin = source.Begin;
    const size_t size = source.Size;
    const TByteRows& wanted = source.Wanted;
    TChunk chunk;
    TMask valid = ~TMask{0};
    if (at >= size) {
        valid = 0;
        chunk.Bytes = _mm512_setzero_si512();
    } else if (size - at < kChunk) {
        valid = (TMask{1} << (size - at)) - 1;
        chunk.Bytes = _mm512_maskz_loadu_epi8(valid, begin + at);
    } else {
        chunk.Bytes = _mm512_loadu_si512(begin + at);
    }
    const __m512i bytes = chunk.Bytes;
    TChunkMasks& masks = chunk.Masks;
    masks.LineFeed = _mm512_cmpeq_epi8_mask(bytes, wanted.LineFeed);
    masks.Return = _mm512_cmpeq_epi8_mask(bytes, wanted.Return);
    masks.Space = _mm512_cmpeq_epi8_mask(bytes, wanted.Space);
    masks.Hash = _mm512_cmpeq_epi8_mask(bytes, wanted.Hash);
    masks.Semicolon = _mm512_cmpeq_epi8_mask(bytes, wanted.Semicolon);
    masks.Slash = _mm512_cmpeq_epi8_mask(bytes, wanted.Slash);
    TMask left = _mm512_cmpeq_epi8_mask(bytes, _mm512_setzero_si512()) |
                 _mm512_cmpeq_epi8_mask(bytes, wanted.EndOfInput) | ~valid;
    masks.Left = left;
    if constexpr (kLeadBytes) {
        // The table entry of a byte's low seven bits has its top bit where the byte above 127 is a lead byte.
        masks.Lead =
            source.AnyLeadBytes
                ? _mm512_test_epi8_mask(_mm512_permutex2var_epi8(source.LeadLow, bytes, source.LeadHigh), bytes)
                : 0;
        TakeOutSecondBytes(masks, second);
    } else {
        masks.Lead = 0;
        masks.SecondHash = 0;
        masks.SecondOut = 0;
    }
    return chunk;
}

// The lines of a chunk that ends at ends, one packed store and one line end store each: those
// before a byte left to the caller or the chunk's unsettled end. Returns how far they went.
ZAMENA_AVX512_KERNEL inline TBlockRewrite WriteLinesBefore(TMask ends, TMask emptyLine, TMask kept, __m512i text,
                                                           size_t at, char* out, size_t written, TBlockRewrite done)
{
    std::uint32_t lineEnds;
    std::memcpy(&lineEnds, kLineEnds, 4);
    TMask from = ~TMask{0};  // the bits of the line going on in this chunk
    while (ends) {
        const int lineEnd = __builtin_ctzll(ends);
        const TMask upTo = (TMask{2} << lineEnd) - 1;  // all bits when lineEnd is 63
        const TMask line = kept & from & upTo;
        _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(line, text));
        written += static_cast<size_t>(__builtin_popcountll(line));
        std::memcpy(out + written, &lineEnds, 4);
        written += (emptyLine >> lineEnd) & 1 ? 2 : 4;
        from = ~upTo;
        ends &= ends - 1;
        done = {at + static_cast<size_t>(lineEnd) + 1, written};
    }
    return done;
}

// The output slots of sixteen input bytes, four per byte: the byte itself (an LF as CR), then
// LF, CR, LF. In the byte table slot 4i takes byte 16q + i of the text and the others the line
// end bytes of the second table (64: LF, 65: CR); in the code table all four take byte 16q + i.
struct alignas(64) TSlotIndexes {
    char Bytes[4][64];
    char Codes[4][64];
};

constexpr TSlotIndexes MakeSlotIndexes()
{
    TSlotIndexes indexes{};
    constexpr char kLineEndByte[4] = {0, 64, 65, 64};
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int slot = 0; slot < 64; ++slot) {
            const char own = static_cast<char>(16 * quarter + slot / 4);
            indexes.Bytes[quarter][slot] = slot % 4 == 0 ? own : kLineEndByte[slot % 4];
            indexes.Codes[quarter][slot] = own;
        }
    }
    return indexes;
}

constexpr TSlotIndexes kSlotIndexes = MakeSlotIndexes();

// A chunk inside a line is written with one byte-compress of its kept bytes. Any other chunk
// without a byte left to the caller is written without a branch per line: every input
// byte gets four output slots (the byte; for an LF, CR LF and for a line that is not empty CR
// LF again), and one byte-compress per sixteen input bytes keeps the slots that are used. Each
// input byte carries in a code which of its slots are used, spread to the slots with the same
// permutation as the bytes.
template <bool kLeadBytes>
ZAMENA_AVX512_KERNEL TBlockRewrite RewriteChunks(const char* begin, const char* end, char* out, size_t room,
                                                 TLineCarry& lineCarry, const TLeadByteTables& tables, TCarry carry)
{
    TBlockRewrite done{0, 0};
    size_t written = 0;
    const TByteRows wanted = MakeByteRows();
    const TChunkSource source{
        .Begin = begin,
        .Size = static_cast<size_t>(end - begin),
        .AnyLeadBytes = tables.Any,
        .Wanted = wanted,
        .LeadLow = _mm512_loadu_si512(tables.High),
        .LeadHigh = _mm512_loadu_si512(tables.High + 64),
    };
    TChunk chunk = ChunkAt<kLeadBytes>(source, 0, carry.SecondByte);
    const __m512i semicolons = wanted.Semicolon;
    const __m512i carriageReturns = wanted.Return;
    const __m512i lineEndBytes = _mm512_set1_epi16(static_cast<short>(kLF | kCR << 8));
    const __m512i slotBits = _mm512_set1_epi32(0x08040201);
    __m512i byteSlots[4];
    __m512i codeSlots[4];
    for (int quarter = 0; quarter < 4; ++quarter) {
        byteSlots[quarter] = _mm512_load_si512(kSlotIndexes.Bytes[quarter]);
        codeSlots[quarter] = _mm512_load_si512(kSlotIndexes.Codes[quarter]);
    }
    TCarry settled = carry;  // after the last chunk written whole
    TMask settledSecond = 0;
    for (size_t at = 0;; at += kChunk) {
        if (room - written < kRoomPerChunk)
            break;
        const TChunk next = ChunkAt<kLeadBytes>(source, at + kChunk, carry.SecondByte);
        const TMask lineFeed = chunk.Masks.LineFeed;
        const __m512i text = _mm512_mask_mov_epi8(chunk.Bytes, chunk.Masks.Hash, semicolons);
        if (InsideLine(RareBytes(chunk.Masks), RareBytes(next.Masks))) {
            const TMask kept = KeptInsideLine(chunk.Masks, next.Masks, carry);
            _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(kept, text));
            written += static_cast<size_t>(__builtin_popcountll(kept));
        } else {
            const TChunkRules rules = ApplyRules(chunk.Masks, next.Masks, carry);
            const TMask left = rules.Left;
            const TMask emptyLine = rules.EmptyLine;
            const TMask kept = rules.Kept;
            if (left | LookAheadUnknown(next.Masks)) {
                // The lines up to the first byte left, or all but the unsettled last one.
                const TMask ends = left ? lineFeed & ((TMask{1} << __builtin_ctzll(left)) - 1) : lineFeed;
                if (!ends)
                    break;
                lineCarry = LineStartCarry();
                return WriteLinesBefore(ends, emptyLine, kept, text, at, out, written, done);
            }
            const __m512i lineText = _mm512_mask_mov_epi8(text, lineFeed, carriageReturns);
            // Slot use per byte: bit 0 the byte, bit 1 the LF after it, bits 2 and 3 the second CR LF.
            __m512i code = _mm512_maskz_mov_epi8(kept | lineFeed, _mm512_set1_epi8(1));
            code = _mm512_mask_mov_epi8(code, lineFeed, _mm512_set1_epi8(3));
            code = _mm512_mask_mov_epi8(code, lineFeed & ~emptyLine, _mm512_set1_epi8(15));
            for (int quarter = 0; quarter < 4; ++quarter) {
                const __m512i codes = _mm512_maskz_permutexvar_epi8(~TMask{0}, codeSlots[quarter], code);
                const TMask used = _mm512_test_epi8_mask(codes, slotBits);
                const __m512i bytes = _mm512_permutex2var_epi8(lineText, byteSlots[quarter], lineEndBytes);
                _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(used, bytes));
                written += static_cast<size_t>(__builtin_popcountll(used));
            }
        }
        done = {at + kChunk, written};
        settled = carry;
        settledSecond = chunk.Masks.SecondOut;
        chunk = next;
    }
    if (done.Read > 0)
        lineCarry = LineCarryOf(settled, settledSecond);
    return done;
}

}  // namespace

// The chunk loop from the line carry, where the masks can state it; with the lead-byte lookup
// where the set has lead bytes or a character was begun before.
ZAMENA_AVX512_KERNEL TBlockRewrite RewriteChunksAvx512(const char* begin, const char* end, char* out, size_t room,
                                                       TLineCarry& lineCarry, const TLeadByteTables& tables)
{
    TCarry carry;
    if (!BlockCarryOf(lineCarry, carry))
        return {0, 0};
    if (tables.Any || carry.SecondByte)
        return RewriteChunks<true>(begin, end, out, room, lineCarry, tables, carry);
    return RewriteChunks<false>(begin, end, out, room, lineCarry, tables, carry);
}
