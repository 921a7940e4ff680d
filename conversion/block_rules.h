#pragma once

// The rewriting rules as logic on the bit masks of 64-byte chunks, for the block kernels: each
// kernel turns its chunks into masks with its own instructions, and this works out from them
// which bytes stay, where lines end and which lines are empty, with what carries from one chunk
// to the next, and the chunks' carry that a line carry stands for. Every architecture's chunk
// loop includes it; it holds no instruction of any processor and writes no output of its own.
//
// The rules per line, as masks: a space is kept where its place in its run is a multiple of four,
// except the first of a run right after a "#"; a "#" becomes ";"; a ";" or "#" is dropped where
// the next byte kept after it is a "/" (for a ";" that is the next byte; a "#" eats the spaces of
// a run of at most four, so the "/" may stand up to five bytes on). Lines end at LF; the CR of a
// CR LF is not kept. A space, "#", ";" or "/" that is the second byte of a double-byte character
// is none of these: after a run of k lead bytes (counted from the last byte that is not one) the
// next byte is a second byte exactly when k is odd, a lead byte in second place included.

#include "kernel_contract.h"

#include <cstddef>
#include <cstdint>

namespace BlockRules {

using TMask = std::uint64_t;

constexpr size_t kChunk = 64;
// The room a chunk needs (kKernelRoom is stated for chunks of this size).
constexpr size_t kRoomPerChunk = kKernelRoom;
static_assert(kRoomPerChunk == 4 * kChunk + kChunk);

// Bit i of each mask stands for byte i of a chunk.
struct TChunkMasks {
    TMask LineFeed, Return, Space, Hash, Semicolon, Slash;
    TMask Left;        // NUL, byte 26 and bytes past the end
    TMask Lead;        // lead bytes, wherever they stand
    TMask SecondHash;  // the "#" that are second bytes, which the kernel must not make ";"
    TMask SecondOut;   // 1 where the byte after the chunk is a second byte
};

// The second bytes of a chunk, taken out of the masks of the rule bytes. In each run of lead
// bytes the first bytes of characters stand at every other place from its start (from its second
// byte where the run goes on from a first byte before the chunk). An addition per run clears the
// runs begun at an even place; second says whether bit 0 is a second byte, and then whether the
// byte after the chunk is.
inline void TakeOutSecondBytes(TChunkMasks& masks, TMask& second)
{
    constexpr TMask kEven = 0x5555555555555555;
    const TMask lead = masks.Lead;
    const TMask evenStarts = lead & ~(lead << 1) & kEven & ~second;
    const TMask runsBegunEven = lead & ~(lead + evenStarts);
    const TMask firsts = (runsBegunEven & kEven) | (lead & ~runsBegunEven & ~kEven);
    const TMask seconds = (firsts << 1) | second;
    second = firsts >> 63;
    masks.SecondOut = second;
    masks.SecondHash = masks.Hash & seconds;
    masks.Space &= ~seconds;
    masks.Hash &= ~seconds;
    masks.Semicolon &= ~seconds;
    masks.Slash &= ~seconds;
}

// The bytes of the next chunk that the rules of a chunk look at: its first five.
constexpr TMask kLookAhead = 0x1F;

// The bytes of the look-ahead that the rules of this chunk cannot look at: bytes past the end
// (yet unknown) and a lone CR, which the line reader drops, joining the bytes around it. NUL
// and byte 26 end the text, as a line end would, and need not stop the chunk.
inline TMask LookAheadUnknown(const TChunkMasks& next)
{
    return (next.Left | (next.Return & ~(next.LineFeed >> 1))) & kLookAhead;
}

// The bytes of a chunk that end a line or are left to the caller. A chunk without any, and
// without any among the five bytes after it, lies inside a line with its rules settled: it needs
// KeptInsideLine alone, and its kept bytes can go straight into the output.
inline TMask RareBytes(const TChunkMasks& chunk) { return chunk.LineFeed | chunk.Return | chunk.Left; }
inline bool InsideLine(TMask rare, TMask nextRare) { return !(rare | (nextRare & kLookAhead)); }

// Bit i set where bit i + 1 of this chunk and the next is set.
inline TMask FollowedBy(TMask here, TMask next) { return (here >> 1) | (next << 63); }

// Bit i set where bit i - distance is, the bits before the chunk taken from the last one.
inline TMask AfterBy(TMask here, TMask last, int distance) { return (here << distance) | (last >> (64 - distance)); }

// What carries from one chunk to the next: the last chunk's masks that the next one looks back
// at, and how many spaces, modulo four, the run of spaces at the end of the last chunk has. A
// fresh one stands for the start of a line.
struct TCarry {
    TMask LineFeed = TMask{1} << 63;  // the start of the range counts as a line end before it
    TMask Return = 0;
    TMask Space = 0;
    TMask Hash = 0;
    TMask SpacesBefore = 0;  // 0 to 3; only where the last chunk's last byte is a space
    TMask SecondByte = 0;    // the lead-byte parity into the next chunk to be classified
};

// The chunks' carry for a line carry that the masks can state: none with a ";" or CR whose fate
// the next bytes decide, nor within a line cut at a NUL.
inline bool BlockCarryOf(const TLineCarry& line, TCarry& carry)
{
    if (WaitsOnNextBytes(line))
        return false;
    carry = TCarry{};
    carry.LineFeed = line.LineHasText ? 0 : TMask{1} << 63;
    carry.Space = line.SpaceRun ? TMask{1} << 63 : 0;
    carry.Hash = line.HashBefore ? TMask{1} << 63 : 0;
    carry.SpacesBefore = line.SpaceRun % 4;
    carry.SecondByte = line.SecondByteNext ? 1 : 0;
    return true;
}

// The line carry after a chunk whose bytes are all settled (the next chunk's first five bytes
// known), from the chunks' carry after it and the lead-byte parity out of it.
inline TLineCarry LineCarryOf(const TCarry& carry, TMask secondOut)
{
    constexpr TMask kLast = TMask{1} << 63;
    if (carry.LineFeed & kLast)
        return LineStartCarry();
    TLineCarry line;
    line.LineStarted = true;
    // A CR last is the CR of a CR LF, the LF next; the line has text unless an LF came before it.
    line.LineHasText = !((carry.Return & kLast) && (carry.LineFeed & (kLast >> 1)));
    line.SecondByteNext = secondOut != 0;
    if (carry.Space & kLast)
        line.SpaceRun = static_cast<unsigned char>(carry.SpacesBefore == 0 ? 4 : carry.SpacesBefore);
    line.HashBefore = (carry.Hash & kLast) != 0;
    return line;
}

// The spaces that stay: in each run, those whose place in it is a multiple of four, less the
// first where a "#" stands before the run. Adding a run's first bit to the space mask clears the
// whole run, so two sums tell each space whether its run began at an even place and whether at
// a place of 0 or 1 modulo four; it stays where its own place agrees in both. A run that goes on
// from the last chunk has no first bit here: its places follow from the spaces it had there.
inline TMask KeptSpaces(const TChunkMasks& chunk, TCarry& carry)
{
    constexpr TMask kEven = 0x5555555555555555;
    constexpr TMask kLowHalf = 0x3333333333333333;  // places 0 and 1 modulo four
    constexpr TMask kFourth = 0x1111111111111111;   // places 0 modulo four
    const TMask space = chunk.Space;
    const TMask goesOn = carry.Space >> 63;
    const TMask runStarts = space & ~AfterBy(space, carry.Space, 1);
    const TMask first = space & ~(space + goesOn);  // the spaces of the run going on, from bit 0
    const TMask begunEven = space & ~(space + (runStarts & kEven));
    const TMask begunLowHalf = space & ~(space + (runStarts & kLowHalf));
    const TMask kept = (space & ~first & ~((begunEven ^ kEven) | (begunLowHalf ^ kLowHalf))) |
                       (first & (kFourth << ((4 - carry.SpacesBefore) % 4)));
    // The spaces of the run at the chunk's end, its part in an earlier chunk too.
    carry.SpacesBefore = ~space ? static_cast<TMask>(__builtin_clzll(~space)) % 4 : (carry.SpacesBefore & (0 - goesOn));
    return kept & ~(runStarts & AfterBy(chunk.Hash, carry.Hash, 1));
}

// The ";" and "#" that the rules drop: the next byte kept after them is a "/".
inline TMask DroppedBeforeSlash(const TChunkMasks& chunk, const TChunkMasks& next)
{
    const TMask semicolons = chunk.Semicolon & FollowedBy(chunk.Slash, next.Slash);
    if (!chunk.Hash)
        return semicolons;  // most chunks: the runs of spaces need not be looked at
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
    return semicolons | (chunk.Hash & FollowedBy(spacesThenSlash, nextSpacesThenSlash));
}

// The bytes of chunk left to the caller: NUL, byte 26, bytes past the end, and a lone CR.
inline TMask LeftBytes(const TChunkMasks& chunk, const TChunkMasks& next)
{
    return chunk.Left | (chunk.Return & ~FollowedBy(chunk.LineFeed, next.LineFeed));
}

// What the rules make of one chunk.
struct TChunkRules {
    TMask Left;       // bytes the kernel leaves to the caller, a lone CR among them
    TMask EmptyLine;  // the LFs that end an empty line
    TMask Kept;       // the bytes of the lines' text that stay (no CR, no LF)
};

// The bytes of chunk that the rules of a line keep, as if it held no line end nor CR; carry
// moves on past its spaces and "#".
inline TMask KeptByLineRules(const TChunkMasks& chunk, const TChunkMasks& next, TCarry& carry)
{
    const TMask keptSpaces = KeptSpaces(chunk, carry);
    const TMask kept = ~((chunk.Space & ~keptSpaces) | DroppedBeforeSlash(chunk, next));
    carry.Space = chunk.Space;
    carry.Hash = chunk.Hash;
    return kept;
}

// The rules for a chunk inside a line (InsideLine), the most common chunk of a long line: the
// bytes that stay; carry moves on past it.
inline TMask KeptInsideLine(const TChunkMasks& chunk, const TChunkMasks& next, TCarry& carry)
{
    carry.LineFeed = 0;
    carry.Return = 0;
    return KeptByLineRules(chunk, next, carry);
}

// The rules for chunk, with next for what follows it; carry moves on past chunk.
inline TChunkRules ApplyRules(const TChunkMasks& chunk, const TChunkMasks& next, TCarry& carry)
{
    const TMask lineFeed = chunk.LineFeed;
    TChunkRules rules;
    rules.Left = LeftBytes(chunk, next);
    rules.EmptyLine = lineFeed & (AfterBy(lineFeed, carry.LineFeed, 1) |
                                  (AfterBy(chunk.Return, carry.Return, 1) & AfterBy(lineFeed, carry.LineFeed, 2)));
    rules.Kept = KeptByLineRules(chunk, next, carry) & ~(lineFeed | chunk.Return);
    carry.LineFeed = lineFeed;
    carry.Return = chunk.Return;
    return rules;
}

}  // namespace BlockRules
