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

#define ZAMENA_AVX512_KERNEL __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,bmi,bmi2,popcnt")))

namespace {

using TMask = std::uint64_t;
__extension__ typedef unsigned __int128 TWideMask;  // a chunk's masks and the next one's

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
    unsigned RunCarry[4] = {0, 0, 0, 0};
};

// The spaces that stay: in each run, those whose place in it is a multiple of four, less the
// first where a "#" stands before the run. Adding a run's first bit to the space mask clears the
// whole run, so the runs begun at a place of a given class modulo four are the space bits that
// sum clears; the carry out of the sum is how such a run goes on in the next chunk.
inline TMask KeptSpaces(const TChunk& chunk, TCarry& carry)
{
    const TMask space = chunk.Space;
    const TMask runStarts = space & ~AfterBy(space, carry.Space, 1);
    TMask kept = 0;
    for (int place = 0; place < 4; ++place) {
        const TMask places = TMask{0x1111111111111111} << place;
        const TWideMask sum = TWideMask{space} + (runStarts & places) + carry.RunCarry[place];
        carry.RunCarry[place] = static_cast<unsigned>(sum >> 64);
        kept |= space & ~static_cast<TMask>(sum) & places;
    }
    return kept & ~(runStarts & AfterBy(chunk.Hash, carry.Hash, 1));
}

// The ";" and "#" that the rules drop: the next byte kept after them is a "/".
inline TMask DroppedBeforeSlash(const TChunk& chunk, const TChunk& next)
{
    const TWideMask slash = chunk.Slash | TWideMask{next.Slash} << 64;
    const TWideMask space = chunk.Space | TWideMask{next.Space} << 64;
    // Bit i: a run of n spaces (n up to four) starts at i and a "/" follows it.
    TWideMask spacesThenSlash = slash;
    TWideMask run = slash;
    for (int n = 1; n <= 4; ++n) {
        run = space & (run >> 1);
        spacesThenSlash |= run;
    }
    return (chunk.Semicolon & static_cast<TMask>(slash >> 1)) | (chunk.Hash & static_cast<TMask>(spacesThenSlash >> 1));
}

}  // namespace

ZAMENA_AVX512_KERNEL TBlockRewrite RewriteLinesAvx512(const char* begin, const char* end, char* out, size_t room,
                                                      bool highBytesLeft)
{
    const size_t size = static_cast<size_t>(end - begin);
    TBlockRewrite done{0, 0};
    size_t written = 0;
    TCarry carry;
    TChunk chunk = ChunkAt(begin, 0, size, highBytesLeft);
    const __m512i semicolons = _mm512_set1_epi8(';');
    std::uint32_t lineEnds;
    std::memcpy(&lineEnds, "\r\n\r\n", 4);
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
        const __m512i text = _mm512_mask_mov_epi8(chunk.Bytes, chunk.Hash, semicolons);

        // The lines that end in this chunk before the first byte left to the caller.
        TMask ends = left ? lineFeed & ((TMask{1} << __builtin_ctzll(left)) - 1) : lineFeed;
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
        if (left)
            break;
        const TMask rest = kept & from;
        _mm512_storeu_si512(out + written, _mm512_maskz_compress_epi8(rest, text));
        written += static_cast<size_t>(__builtin_popcountll(rest));

        carry.LineFeed = lineFeed;
        carry.Return = chunk.Return;
        carry.Space = chunk.Space;
        carry.Hash = chunk.Hash;
        chunk = next;
    }
    return done;
}

#endif
