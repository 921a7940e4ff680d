#include "rewrite_kernel.h"

// The block kernel on AVX-512 VBMI2: 64 input bytes at a time become bit masks (line ends,
// spaces, "#", ";", "/", bytes it leaves to the line-by-line rewrite), the rules become logic on
// those masks with the few carries from one chunk to the next, and each line's kept bytes are
// packed with the byte-compress instruction and written with one store, its line end with
// another. It works out nothing of lead bytes: a line that holds a byte above 127 while lead
// bytes are set, and every other line it does not cover, is left to the caller.
//
// The rules per line, as masks: a space is kept where its place in its run is a multiple of four,
// except the first of a run right after a "#"; a "#" becomes ";"; a ";" or "#" is dropped where
// the next byte kept after it is a "/" (for a ";" that is the next byte; a "#" eats the spaces of
// a run of at most four, so the "/" may stand up to five bytes on).

#if ZAMENA_BLOCK_KERNEL

#include <cstdint>
#include <cstring>
#include <immintrin.h>

#define ZAMENA_AVX512_KERNEL                                                                                           \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt,lzcnt")))

namespace {

using TMask = std::uint64_t;

constexpr size_t kChunk = 64;
// A chunk writes at most four bytes per input byte (an LF becomes "\r\n\r\n"), and a store of a
// packed line writes a whole chunk's width wherever it starts.
constexpr size_t kRoomPerChunk = 4 * kChunk + kChunk;

struct TChunk {
    __m512i Bytes;
    TMask LineFeed, Return, Space, Hash, Semicolon, Slash;
    TMask Left;  // NUL, byte 26, bytes past the end and, when so asked, bytes above 127
};

ZAMENA_AVX512_KERNEL inline TChunk ChunkAt(const char* begin, size_t at, size_t size, bool highBytesLeft)
{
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
    chunk.LineFeed = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'));
    chunk.Return = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
    chunk.Space = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' '));
    chunk.Hash = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('#'));
    chunk.Semicolon = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(';'));
    chunk.Slash = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('/'));
    TMask left = _mm512_cmpeq_epi8_mask(bytes, _mm512_setzero_si512()) |
                 _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(26)) | ~valid;
    if (highBytesLeft)
        left |= _mm512_movepi8_mask(bytes);
    chunk.Left = left;
    return chunk;
}

// Bit i set where bit i + 1 of the 128 bits of this chunk and the next is set.
inline TMask FollowedBy(TMask here, TMask next) { return (here >> 1) | (next << 63); }

// Bit i set where bit i - distance is, the bits before the chunk taken from the last one.
inline TMask AfterBy(TMask here, TMask last, int distance) { return (here << distance) | (last >> (64 - distance)); }

// What carries from one chunk to the next: the last chunk's masks that the next one looks back
// at, and for each place modulo four the carry out of the sum that marks runs of spaces begun
// there.
struct TCarry {
    TMask LineFeed = TMask{1} << 63;  // the start of the range counts as a line end before it
    TMask Return = 0;
    TMask Space = 0;
    TMask Hash = 0;
    unsigned char RunCarry[4] = {0, 0, 0, 0};
};

// The spaces that stay: in each run, those whose place in it is a multiple of four, less the
// first where a "#" stands before the run. Adding a run's first bit to the space mask clears the
// whole run, so the runs begun at a place of a given class modulo four are the space bits that
// sum clears; the carry out of the sum is how such a run goes on in the next chunk.
ZAMENA_AVX512_KERNEL inline TMask KeptSpaces(const TChunk& chunk, TCarry& carry)
{
    const TMask space = chunk.Space;
    const TMask runStarts = space & ~AfterBy(space, carry.Space, 1);
    TMask kept = 0;
    for (int place = 0; place < 4; ++place) {
        const TMask places = TMask{0x1111111111111111} << place;
        unsigned long long sum;
        carry.RunCarry[place] = _addcarry_u64(carry.RunCarry[place], space, runStarts & places, &sum);
        kept |= space & ~static_cast<TMask>(sum) & places;
    }
    return kept & ~(runStarts & AfterBy(chunk.Hash, carry.Hash, 1));
}

// The ";" and "#" that the rules drop: the next byte kept after them is a "/".
inline TMask DroppedBeforeSlash(const TChunk& chunk, const TChunk& next)
{
    // Bit i: a run of n spaces (n up to four) starts at i and a "/" follows it; in the next
    // chunk only its first bits count, which need nothing beyond it.
    TMask run = chunk.Slash;
    TMask nextRun = next.Slash;
    TMask spacesThenSlash = run;
    TMask nextSpacesThenSlash = nextRun;
    for (int n = 1; n <= 4; ++n) {
        run = chunk.Space & FollowedBy(run, nextRun);
        nextRun = next.Space & (nextRun >> 1);
        spacesThenSlash |= run;
        nextSpacesThenSlash |= nextRun;
    }
    return (chunk.Semicolon & FollowedBy(chunk.Slash, next.Slash)) |
           (chunk.Hash & FollowedBy(spacesThenSlash, nextSpacesThenSlash));
}

// The lines of a chunk that holds a byte left to the caller, one packed store and one line end
// store each, up to the line that holds it. Returns how far the whole lines went.
ZAMENA_AVX512_KERNEL inline TBlockRewrite WriteLinesBefore(TMask left, TMask lineFeed, TMask emptyLine, TMask kept,
                                                           __m512i text, size_t at, char* out, size_t written,
                                                           TBlockRewrite done)
{
    std::uint32_t lineEnds;
    std::memcpy(&lineEnds, "\r\n\r\n", 4);
    TMask ends = lineFeed & ((TMask{1} << __builtin_ctzll(left)) - 1);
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

}  // namespace

// A chunk without a byte left to the caller is written without a branch per line: every input
// byte gets four output slots (the byte; for an LF, CR LF and for a line that is not empty CR
// LF again), and one byte-compress per sixteen input bytes keeps the slots that are used. Each
// input byte carries in a code which of its slots are used, spread to the slots with the same
// permutation as the bytes.
ZAMENA_AVX512_KERNEL TBlockRewrite RewriteLinesAvx512(const char* begin, const char* end, char* out, size_t room,
                                                      bool highBytesLeft)
{
    const size_t size = static_cast<size_t>(end - begin);
    TBlockRewrite done{0, 0};
    size_t written = 0;
    TCarry carry;
    TChunk chunk = ChunkAt(begin, 0, size, highBytesLeft);
    const __m512i semicolons = _mm512_set1_epi8(';');
    const __m512i carriageReturns = _mm512_set1_epi8('\r');
    const __m512i lineEndBytes = _mm512_set1_epi16(static_cast<short>('\n' | '\r' << 8));
    const __m512i slotBits = _mm512_set1_epi32(0x08040201);
    __m512i byteSlots[4];
    __m512i codeSlots[4];
    for (int quarter = 0; quarter < 4; ++quarter) {
        byteSlots[quarter] = _mm512_load_si512(kSlotIndexes.Bytes[quarter]);
        codeSlots[quarter] = _mm512_load_si512(kSlotIndexes.Codes[quarter]);
    }
    for (size_t at = 0;; at += kChunk) {
        if (room - written < kRoomPerChunk)
            break;
        const TChunk next = ChunkAt(begin, at + kChunk, size, highBytesLeft);
        const TMask lineFeed = chunk.LineFeed;
        const TMask followedByLineFeed = FollowedBy(lineFeed, next.LineFeed);
        const TMask left = chunk.Left | (chunk.Return & ~followedByLineFeed);
        const TMask emptyLine =
            lineFeed & (AfterBy(lineFeed, carry.LineFeed, 1) |
                        (AfterBy(chunk.Return, carry.Return, 1) & AfterBy(lineFeed, carry.LineFeed, 2)));
        const TMask keptSpaces = KeptSpaces(chunk, carry);
        const TMask kept = ~(lineFeed | chunk.Return | (chunk.Space & ~keptSpaces) | DroppedBeforeSlash(chunk, next));
        if (left) {
            const __m512i text = _mm512_mask_mov_epi8(chunk.Bytes, chunk.Hash, semicolons);
            return WriteLinesBefore(left, lineFeed, emptyLine, kept, text, at, out, written, done);
        }
        const __m512i text =
            _mm512_mask_mov_epi8(_mm512_mask_mov_epi8(chunk.Bytes, chunk.Hash, semicolons), lineFeed, carriageReturns);
        // Slot use per byte: bit 0 the byte, bit 1 the LF after it, bits 2 and 3 the second CR LF.
        __m512i code = _mm512_maskz_mov_epi8(kept | lineFeed, _mm512_set1_epi8(1));
        code = _mm512_mask_mov_epi8(code, lineFeed, _mm512_set1_epi8(3));
        code = _mm512_mask_mov_epi8(code, lineFeed & ~emptyLine, _mm512_set1_epi8(15));
        for (int quarter = 0; quarter < 4; ++quarter) {
            const __m512i codes = _mm512_maskz_permutexvar_epi8(~TMask{0}, codeSlots[quarter], code);
            const TMask used = _mm512_test_epi8_mask(codes, slotBits);
            const __m512i bytes = _mm512_permutex2var_epi8(text, byteSlots[quarter], lineEndBytes);
            _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(used, bytes));
            written += static_cast<size_t>(__builtin_popcountll(used));
        }
        if (lineFeed) {
            // After the chunk's last line end only its kept text bytes were written.
            const int lastLineEnd = 63 - __builtin_clzll(lineFeed);
            const TMask after = ~((TMask{2} << lastLineEnd) - 1);
            done = {at + static_cast<size_t>(lastLineEnd) + 1,
                    written - static_cast<size_t>(__builtin_popcountll(kept & after))};
        }

        carry.LineFeed = lineFeed;
        carry.Return = chunk.Return;
        carry.Space = chunk.Space;
        carry.Hash = chunk.Hash;
        chunk = next;
    }
    return done;
}

#endif
