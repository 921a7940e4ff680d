#include "rewrite_kernel.h"

#include "block_kernel.h"
#include "block_rules.h"
#include "platform/text/byte_search.h"
#include "platform/text/lead_bytes.h"
#include "rewrite_line.h"

#include <cstring>

// What all kernels share: the byte-by-byte rewrite of a line that goes on from a carry, the
// line-by-line kernel, and the loop that hands over between it and the chunks of a block kernel.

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

bool CarrySettled(const TLineCarry& carry)
{
    return !carry.PendingSemicolon && !carry.PendingReturn && !carry.SkippingToLineEnd;
}

bool AtLineStart(const TLineCarry& carry)
{
    return CarrySettled(carry) && !carry.LineHasText && !carry.SecondByteNext && carry.SpaceRun == 0 &&
           !carry.HashBefore;
}

// The rules one byte at a time, with what they wait for in the carry: a ";" is written once the
// next byte that makes output shows it is no "/", a CR once the next byte shows it is no CR LF.
// Stops at the range's end, before a byte 26, where the room runs short, after a line end when
// toLineEnd is set, and at the first place from settledAfter on where the carry is settled.
TBlockRewrite RewriteLineBytes(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                               bool toLineEnd, size_t settledAfter)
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
    while (at < size && room - written >= 8) {
        if (at >= settledAfter && CarrySettled(carry))
            break;
        const char byte = begin[at];
        carry.PendingReturn = false;  // before anything but an LF, a lone CR: dropped
        if (byte == kLF) {
            ++at;
            written += EndLine(carry, out + written);
            if (toLineEnd)
                break;
            continue;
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
        if (byte == '\0') {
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
            // Kept where its place in the run is a multiple of four, but for the first after a "#".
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

// One line the line-by-line way, if it lies whole in [line, end), ends in LF or CR LF there,
// holds no lone CR, NUL or byte 26 and fits in room with its line ends: rewritten into out with
// them. Returns the input bytes it took, 0 when it took none.
size_t ConvertOneLine(const char* line, const char* end, char* out, size_t room, size_t& written)
{
    // The line, a byte after it to read, and two line ends must fit.
    if (room <= kLineEndsAfterText + 1)
        return 0;
    const char* const limit =
        static_cast<size_t>(end - line) > room - kLineEndsAfterText - 1 ? line + (room - kLineEndsAfterText - 1) : end;
    const char* const stop = FindFirstOf<kLF, kCR, kEndOfInput, '\0'>(line, limit);
    size_t lineEnd;
    if (stop != limit && *stop == kLF)
        lineEnd = 1;
    else if (stop + 1 < limit && *stop == kCR && stop[1] == kLF)
        lineEnd = 2;
    else
        return 0;
    const size_t length = static_cast<size_t>(stop - line);
    if (length > 0) {
        std::memcpy(out, line, length);
        out[length] = '\0';
        const size_t size = RewriteLineText(out, length);
        std::memcpy(out + size, kLineEnds, kLineEndsAfterText);
        written = size + kLineEndsAfterText;
    } else {
        std::memcpy(out, kLineEnds, kLineEndsAfterEmpty);
        written = kLineEndsAfterEmpty;
    }
    return length + lineEnd;
}

const BlockRules::TLeadByteTables& LeadByteTables()
{
    static TLeadByteSet tablesOf;
    static BlockRules::TLeadByteTables tables;
    const TLeadByteSet& leadBytes = LeadBytes();
    if (leadBytes != tablesOf) {
        tablesOf = leadBytes;
        tables = BlockRules::TLeadByteTables{};
        for (unsigned byte = 128; byte < 256; ++byte) {
            if (!leadBytes.test(byte))
                continue;
            tables.Any = true;
            tables.High[byte - 128] = 0x80;
            tables.NibbleRows[byte % 16] |= static_cast<unsigned char>(1u << (byte / 16 - 8));
        }
    }
    return tables;
}

}  // namespace

size_t FinishLine(TLineCarry& carry, char* out)
{
    if (!carry.LineStarted) {
        carry = LineStartCarry();
        return 0;
    }
    return EndLine(carry, out);
}

TBlockRewrite RewriteLinesByLine(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry)
{
    size_t read = 0;
    size_t written = 0;
    for (;;) {
        if (AtLineStart(carry)) {
            size_t lineWritten = 0;
            if (const size_t lineRead = ConvertOneLine(begin + read, end, out + written, room - written, lineWritten)) {
                read += lineRead;
                written += lineWritten;
                carry = LineStartCarry();
                continue;
            }
        }
        const TBlockRewrite bytes =
            RewriteLineBytes(begin + read, end, out + written, room - written, carry, true, ~size_t{0});
        read += bytes.Read;
        written += bytes.Written;
        if (bytes.Read == 0)
            break;
    }
    return {read, written};
}

// The chunks as far as they go; then byte by byte what they left (a line with a lone CR or a
// NUL, the range's last bytes), up to a line end or, in a long line, some two chunks on to a
// place the chunks can go on from; then the chunks again.
TBlockRewrite RewriteLinesWithChunks(TChunkLoop chunks, const char* begin, const char* end, char* out, size_t room,
                                     TLineCarry& carry)
{
    // No chunk loop knows a lead byte below 128, which no code page has.
    if ((LeadBytes() << 128).any())
        return RewriteLinesByLine(begin, end, out, room, carry);
    const BlockRules::TLeadByteTables& tables = LeadByteTables();
    size_t read = 0;
    size_t written = 0;
    for (;;) {
        const TBlockRewrite block = chunks(begin + read, end, out + written, room - written, carry, tables);
        read += block.Read;
        written += block.Written;
        if (room - written < kKernelRoom)
            break;  // the next pass goes on with room of its own
        const TBlockRewrite bytes =
            RewriteLineBytes(begin + read, end, out + written, room - written, carry, true, 2 * BlockRules::kChunk);
        read += bytes.Read;
        written += bytes.Written;
        if (block.Read == 0 && bytes.Read == 0)
            break;
    }
    return {read, written};
}
