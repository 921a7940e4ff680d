#include "rewrite_line_bytes.h"

#include "platform/text/lead_bytes.h"

#include <cstring>

// Each byte changes the carry as the rules say and writes what it settles: a space is kept where
// its place in its run is a multiple of four (but the first after a "#"), a "#" or ";" waits as a
// pending ";" that a "/" drops, the second byte of a double-byte character passes untouched, a
// CR waits for the LF of a CR LF, a NUL passes over the rest of its line.

namespace {

using namespace RuleBytes;

// The line ends of the line in carry (its pending ";" first); the carry then stands at a line start.
size_t EndLine(TLineCarry& carry, char* out)
{
    size_t written = 0;
    if (carry.PendingSemicolon)
        out[written++] = kSemicolon;
    const size_t ends = carry.LineHasText ? kLineEndsAfterText : kLineEndsAfterEmpty;
    std::memcpy(out + written, kLineEnds, ends);
    carry = LineStartCarry();
    return written + ends;
}

}  // namespace

TBlockRewrite RewriteLineBytes(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                               size_t handBackAfter)
{
    const TLeadByteSet& leadBytes = LeadBytes();
    const size_t size = static_cast<size_t>(end - begin);
    size_t at = 0;
    size_t written = 0;
    auto writePending = [&] {
        if (carry.PendingSemicolon) {
            out[written++] = kSemicolon;
            carry.PendingSemicolon = false;
        }
    };
    while (at < size && room - written >= kLineBytesRoom) {
        if (at >= handBackAfter && !WaitsOnNextBytes(carry))
            break;
        const char byte = begin[at];
        carry.PendingReturn = false;  // before anything but an LF, a lone CR: dropped
        if (byte == kLF) {
            ++at;
            written += EndLine(carry, out + written);
            break;
        }
        if (byte == kEndOfInput)
            break;
        ++at;
        carry.LineStarted = true;
        if (byte == kCR) {
            carry.PendingReturn = true;
            continue;
        }
        if (carry.SkippingToLineEnd)
            continue;
        if (byte == kNul) {
            writePending();
            carry.SkippingToLineEnd = true;
            continue;
        }
        carry.LineHasText = true;
        if (carry.SecondByteNext) {
            writePending();
            out[written++] = byte;
            carry.SecondByteNext = false;
            carry.SpaceRun = 0;
            carry.HashBefore = false;
            continue;
        }
        if (byte == kSpace) {
            const bool kept = carry.SpaceRun == 4 || (carry.SpaceRun == 0 && !carry.HashBefore);
            carry.SpaceRun = static_cast<unsigned char>(carry.SpaceRun % 4 + 1);
            carry.HashBefore = false;
            if (kept) {
                writePending();
                out[written++] = kSpace;
            }
            continue;
        }
        carry.SpaceRun = 0;
        carry.HashBefore = byte == kHash;
        if (byte == kHash || byte == kSemicolon) {
            writePending();
            carry.PendingSemicolon = true;
        } else if (byte == kSlash) {
            carry.PendingSemicolon = false;  // a ";" before a "/" is dropped
            out[written++] = kSlash;
        } else {
            writePending();
            out[written++] = byte;
            carry.SecondByteNext = leadBytes.test(static_cast<unsigned char>(byte));
        }
    }
    return {at, written};
}

size_t FinishLine(TLineCarry& carry, char* out)
{
    if (!carry.LineStarted) {
        carry = LineStartCarry();
        return 0;
    }
    return EndLine(carry, out);
}
