#include "line_by_line_kernel.h"

#include "platform/text/byte_search.h"
#include "rewrite_line.h"
#include "rewrite_line_bytes.h"

#include <cstring>

namespace {

using namespace RuleBytes;

// A line can be taken whole only from its start, with nothing of an earlier range waiting.
bool AtLineStart(const TLineCarry& carry)
{
    return !WaitsOnNextBytes(carry) && !carry.LineHasText && !carry.SecondByteNext && carry.SpaceRun == 0 &&
           !carry.HashBefore;
}

// One line, if it lies whole in [line, end), ends in LF or CR LF there, holds no lone CR, NUL
// or byte 26 and fits in room with its line ends: rewritten into out with them. Returns the
// input bytes it took, 0 when it took none.
size_t RewriteWholeLine(const char* line, const char* end, char* out, size_t room, size_t& written)
{
    // The line, a byte after it to read, and two line ends must fit.
    if (room <= kLineEndsAfterText + 1)
        return 0;
    const char* const limit =
        static_cast<size_t>(end - line) > room - kLineEndsAfterText - 1 ? line + (room - kLineEndsAfterText - 1) : end;
    const char* const stop = FindFirstOf<kLF, kCR, kEndOfInput, kNul>(line, limit);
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
        out[length] = kNul;
        const size_t size = RewriteLineText(out, length);
        std::memcpy(out + size, kLineEnds, kLineEndsAfterText);
        written = size + kLineEndsAfterText;
    } else {
        std::memcpy(out, kLineEnds, kLineEndsAfterEmpty);
        written = kLineEndsAfterEmpty;
    }
    return length + lineEnd;
}

}  // namespace

TBlockRewrite RewriteLinesByLine(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry)
{
    size_t read = 0;
    size_t written = 0;
    for (;;) {
        if (AtLineStart(carry)) {
            size_t lineWritten = 0;
            if (const size_t lineRead =
                    RewriteWholeLine(begin + read, end, out + written, room - written, lineWritten)) {
                read += lineRead;
                written += lineWritten;
                carry = LineStartCarry();
                continue;
            }
        }
        const TBlockRewrite bytes = RewriteLineBytes(begin + read, end, out + written, room - written, carry);
        read += bytes.Read;
        written += bytes.Written;
        if (bytes.Read == 0)
            break;
    }
    return {read, written};
}
