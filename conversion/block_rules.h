#pragma once

// The rewriting rules as logic on the bit masks of 64-byte chunks, for the block kernels: each
// kernel turns its chunks into masks with its own instructions, and this works out from them
// which bytes stay, where lines end and which lines are empty, with what carries from one chunk
// to the next. Only the x86 builds with a block kernel include it; it writes nothing.
//
// The rules per line, as masks: a space is kept where its place in its run is a multiple of four,
// except the first of a run right after a "#"; a "#" becomes ";"; a ";" or "#" is dropped where
// the next byte kept after it is a "/" (for a ";" that is the next byte; a "#" eats the spaces of
// a run of at most four, so the "/" may stand up to five bytes on). Lines end at LF; the CR of a
// CR LF is not kept.

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace BlockRules {

using TMask = std::uint64_t;

constexpr size_t kChunk = 64;
// A chunk writes at most four bytes per input byte (an LF becomes "\r\n\r\n"), and a store of
// packed bytes may write a whole chunk's width wherever it starts.
constexpr size_t kRoomPerChunk = 4 * kChunk + kChunk;

// Bit i of each mask stands for byte i of a chunk.
struct TChunkMasks {
    TMask LineFeed, Return, Space, Hash, Semicolon, Slash;
    TMask Left;  // NUL, byte 26, bytes past the end and, when so asked, bytes above 127
};

// Bit i set where bit i + 1 of this chunk and the next is set.
inline TMask FollowedBy(TMask here, TMask next) { return (here >> 1) | (next << 63); }

// Bit i set where bit i - distance is, the bits before the chunk taken from the last one.
inline TMask AfterBy(TMask here, TMask last, int distance) { return (here << distance) | (last >> (64 - distance)); }

// What carries from one chunk to the next: the last chunk's masks that the next one looks back
// at, and for each place modulo four the carry out of the sum that marks runs of spaces begun
// there. A fresh one stands for the start of a line.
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
inline TMask KeptSpaces(const TChunkMasks& chunk, TCarry& carry)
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
inline TMask DroppedBeforeSlash(const TChunkMasks& chunk, const TChunkMasks& next)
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

// What the rules make of one chunk.
struct TChunkRules {
    TMask Left;       // bytes the kernel leaves to the caller, a lone CR among them
    TMask EmptyLine;  // the LFs that end an empty line
    TMask Kept;       // the bytes of the lines' text that stay (no CR, no LF)
};

// The rules for chunk, with next for what follows it; carry moves on past chunk.
inline TChunkRules ApplyRules(const TChunkMasks& chunk, const TChunkMasks& next, TCarry& carry)
{
    const TMask lineFeed = chunk.LineFeed;
    TChunkRules rules;
    rules.Left = chunk.Left | (chunk.Return & ~FollowedBy(lineFeed, next.LineFeed));
    rules.EmptyLine = lineFeed & (AfterBy(lineFeed, carry.LineFeed, 1) |
                                  (AfterBy(chunk.Return, carry.Return, 1) & AfterBy(lineFeed, carry.LineFeed, 2)));
    const TMask keptSpaces = KeptSpaces(chunk, carry);
    rules.Kept = ~(lineFeed | chunk.Return | (chunk.Space & ~keptSpaces) | DroppedBeforeSlash(chunk, next));
    carry.LineFeed = lineFeed;
    carry.Return = chunk.Return;
    carry.Space = chunk.Space;
    carry.Hash = chunk.Hash;
    return rules;
}

// The bytes of output that the text kept after the chunk's last line end makes, to be taken off
// for the whole lines; lineFeed is not 0.
inline size_t KeptAfterLastLineEnd(TMask lineFeed, TMask kept)
{
    const int lastLineEnd = 63 - __builtin_clzll(lineFeed);
    return static_cast<size_t>(__builtin_popcountll(kept & ~((TMask{2} << lastLineEnd) - 1)));
}

}  // namespace BlockRules
