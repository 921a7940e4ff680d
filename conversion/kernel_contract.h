#pragma once

// What every rewrite kernel is held to: the bytes the rules are made of, the carry a line takes
// from one call to the next, what a call reports, and the room it needs. A kernel rewrites a
// range of the input into the output, each line followed by its line ends, and goes on with a
// line from one range to the next, so no line is ever gathered whole. This header includes
// nothing of the conversion: every kernel and every rule file builds on it.

#include <cstddef>

// The bytes the rules and the line ends are made of, and what a rewritten line is followed by:
// "\r\n\r\n" after a line with text, the first two of them after an empty one.
namespace RuleBytes {
constexpr char kSpace = ' ';
constexpr char kHash = '#';
constexpr char kSemicolon = ';';
constexpr char kSlash = '/';
constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kNul = '\0';
constexpr char kEndOfInput = 26;
constexpr char kLineEnds[] = "\r\n\r\n";
constexpr size_t kLineEndsAfterText = 4;
constexpr size_t kLineEndsAfterEmpty = 2;
}  // namespace RuleBytes

// What a kernel did: the input bytes it took, and the output bytes it wrote for them.
struct TBlockRewrite {
    size_t Read;
    size_t Written;
};

// Where the input stands between two calls of a kernel: at a line's start, or inside a line
// whose first bytes were taken (and rewritten, as far as their output is settled) by an
// earlier call, with what the rules still need to know of them. A fresh one stands for the
// first line of the input, begun with no byte taken.
struct TLineCarry {
    bool LineStarted = true;         // a line is open: the input's end closes it with its line end
    bool LineHasText = false;        // a byte of the line's text was taken (not a lone CR, not after a NUL)
    bool SecondByteNext = false;     // the last text byte began a double-byte character
    unsigned char SpaceRun = 0;      // the length of the run of spaces just taken, 1 to 4 modulo 4; 0: none
    bool HashBefore = false;         // the last text byte was a "#"
    bool PendingSemicolon = false;   // a ";" (or a "#" made one) not written yet: a "/" next drops it
    bool PendingReturn = false;      // the last byte was a CR: an LF next ends the line, else it is dropped
    bool SkippingToLineEnd = false;  // a NUL was taken: the rest of the line is passed over
};

// The carry of the next line's start, once a line has ended.
inline TLineCarry LineStartCarry()
{
    TLineCarry carry;
    carry.LineStarted = false;
    return carry;
}

// Whether what the carry holds waits on the next bytes: a ";" that a "/" drops, a CR that an LF
// makes a line end, a line cut at a NUL whose end is still to come.
inline bool WaitsOnNextBytes(const TLineCarry& carry)
{
    return carry.PendingSemicolon || carry.PendingReturn || carry.SkippingToLineEnd;
}

// A kernel: rewrites [begin, end) as it goes on from carry into out (room bytes), each line
// followed by its line ends, under the current lead bytes, and moves carry on past what it took.
// It stops at the end of the range (a line may go on in the next one), before a byte 26 (the
// input ends there), or where the room might not take more (it needs kKernelRoom at least to
// make progress); it may write garbage behind what it reports, within room. Only the LF or CR
// LF of a line, a lone CR, a NUL and a byte 26 are read as such: the range may hold any bytes.
using TRewriteKernelFunction = TBlockRewrite (*)(const char* begin, const char* end, char* out, size_t room,
                                                 TLineCarry& carry);

// The room a kernel call needs to be sure of progress: a 64-byte chunk may write four bytes
// per input byte (an LF becomes "\r\n\r\n"), and a store of packed bytes a whole chunk's width
// wherever it starts.
constexpr size_t kKernelRoom = 4 * 64 + 64;
