#include "rewrite_line.h"

#include "conversion_state.h"
#include "kernel_contract.h"
#include "platform/text/byte_search.h"
#include "platform/text/lead_bytes.h"

#include <array>
#include <cassert>
#include <cstring>

// The rules are stated on a string list that the line passes through before, between and after
// them. The list's passes after the first change nothing, since no rule makes, removes or
// reaches across a line end, and for a line without line ends the rules come to this, in one
// pass, per character:
//   - a run of n spaces leaves n/4 rounded up;
//   - "#" becomes ";", and eats the first space of the run that follows it (if any);
//   - a ";" directly before a "/" in that result is dropped, in one sweep from the left.
// A lead byte and the byte after it are one character that no rule touches.

using namespace RuleBytes;

namespace {

using TByteTable = std::array<bool, 256>;

// Which bytes no rule touches whatever follows them: all but a space, "#", ";" and the lead
// bytes. A "/" is one of them: it matters only after a ";", which the pass looks at instead.
TByteTable UntouchedBytesFor(const TLeadByteSet& leadBytes)
{
    TByteTable untouched;
    for (unsigned byte = 0; byte < 256; ++byte)
        untouched[byte] = !leadBytes[byte];
    for (unsigned char byte : {kSpace, kHash, kSemicolon})
        untouched[byte] = false;
    return untouched;
}

// What the rewriting needs to know of the current lead bytes, worked out again only when they
// have changed.
struct TLeadByteRules {
    TLeadByteSet LeadBytes;
    bool AnyLeadBytes;
    bool OnePass;  // no lead byte is a byte that the rules or the list's split look at
    TByteTable Untouched;
};

TLeadByteRules LeadByteRulesFor(const TLeadByteSet& leadBytes)
{
    TLeadByteSet ruleBytes;
    for (unsigned char byte : {kSpace, kHash, kSemicolon, kSlash, kCR, kLF})
        ruleBytes.set(byte);
    return {leadBytes, leadBytes.any(), (leadBytes & ruleBytes).none(), UntouchedBytesFor(leadBytes)};
}

const TLeadByteRules& LeadByteRules(const TLeadByteSet& leadBytes)
{
    static TLeadByteRules rules = LeadByteRulesFor({});
    if (leadBytes != rules.LeadBytes)
        rules = LeadByteRulesFor(leadBytes);
    return rules;
}

// The first byte at or after position where a rule may act, one byte at a time. A single
// space and a ";" that no "/" follows are passed over like any untouched byte: they are the most
// common, and stopping at each of them would cost a mispredicted branch every few bytes. So the
// test is worked out without a branch and only the end of the stretch branches. The byte after
// the last one is the string's terminating NUL, so looking one byte ahead is always allowed.
size_t SkipUntouchedBytewise(const char* text, size_t position, size_t size, const TByteTable& isUntouched)
{
    for (; position < size; ++position) {
        const char byte = text[position];
        const char next = text[position + 1];
        const bool untouched = isUntouched[static_cast<unsigned char>(byte)] | ((byte == kSpace) & (next != kSpace)) |
                               ((byte == kSemicolon) & (next != kSlash));
        if (!untouched)
            break;
    }
    return position;
}

// The same test for a block of bytes at once, without lead bytes: the bytes of block that are a
// "#", a space before a space, or a ";" before a "/". Reads the byte after the block too.
ByteBlocks::TBits RuleStarts(const char* block)
{
    using namespace ByteBlocks;
    const TBlock here = Load(block);
    const TBlock next = Load(block + 1);
    const TBlock hash = Equal(here, kHash);
    const TBlock twoSpaces = Both(Equal(here, kSpace), Equal(next, kSpace));
    const TBlock semicolonSlash = Both(Equal(here, kSemicolon), Equal(next, kSlash));
    return Matched(Either(hash, Either(twoSpaces, semicolonSlash)));
}

// The first byte at or after position where a rule may act; size when there is none.
size_t SkipUntouched(const char* text, size_t position, size_t size, const TLeadByteRules& rules)
{
    constexpr size_t kBlock = ByteBlocks::kSize;
    if (!rules.AnyLeadBytes && size - position >= kBlock) {
        for (; size - position >= kBlock; position += kBlock) {
            if (const ByteBlocks::TBits starts = RuleStarts(text + position))
                return position + ByteBlocks::First(starts);
        }
        if (position == size)
            return size;
        // Less than a block is left: test the line's last block, less the bytes already tested.
        const size_t last = size - kBlock;
        const ByteBlocks::TBits starts = ByteBlocks::WithoutFirst(RuleStarts(text + last), position - last);
        return starts != 0 ? position + ByteBlocks::First(starts) : size;
    }
    return SkipUntouchedBytewise(text, position, size, rules.Untouched);
}

// Moves a stretch of untouched bytes down over what the rules removed. Stretches are mostly a
// word long, too short to be worth a call.
void MoveBytes(char* to, const char* from, size_t count)
{
    if (count > 32) {
        std::memmove(to, from, count);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i];
}

// Rewrites the line in place and returns its new length; the result is never longer. The byte
// after the line must be readable, as a string's terminator is.
size_t RewriteInPlace(char* const text, const size_t size, const TLeadByteRules& rules)
{
    size_t read = 0;
    size_t written = 0;
    bool semicolonLast = false;  // the last character written is a ";" that a "#" became
    while (read < size) {
        if (semicolonLast && text[read] == kSlash)
            --written;
        const size_t untouched = read;
        read = SkipUntouched(text, read, size, rules);
        if (read > untouched) {
            if (written != untouched)
                MoveBytes(text + written, text + untouched, read - untouched);
            written += read - untouched;
            semicolonLast = false;
            if (read == size)
                break;
        }
        const char byte = text[read++];
        if (byte == kSpace || byte == kHash) {
            size_t spaces = byte == kSpace ? 1 : 0;
            while (read < size && text[read] == kSpace) {
                ++spaces;
                ++read;
            }
            size_t kept = (spaces + 3) / 4;
            if (byte == kHash) {
                text[written++] = kSemicolon;
                kept -= kept > 0 ? 1 : 0;
            }
            semicolonLast = byte == kHash && kept == 0;
            if (kept > 0)
                text[written++] = kSpace;  // mostly one: not worth a call to fill a run
            for (; kept > 1; --kept)
                text[written++] = kSpace;
        } else if (byte == kSemicolon) {
            semicolonLast = false;  // a ";" before a "/" is dropped
        } else {                    // a lead byte: it and the byte after it pass as one character
            text[written++] = byte;
            if (read < size)
                text[written++] = text[read++];
            semicolonLast = false;
        }
    }
    return written;
}

}  // namespace

size_t RewriteLineText(char* text, size_t size)
{
    const TLeadByteRules& rules = LeadByteRules(LeadBytes());
    assert(rules.OnePass && "every code page's lead bytes lie above the bytes of the rules");
    assert((FindFirstOf<kNul, kCR, kLF>(text, text + size) == text + size) && "a line without line ends or NUL");
    return RewriteInPlace(text, size, rules);
}

void RewriteLine()
{
    std::string& line = CurrentLine;
    const TLeadByteRules& rules = LeadByteRules(LeadBytes());
    assert(rules.OnePass && "every code page's lead bytes lie above the bytes of the rules");
    const char* const cut = FindFirstOf<kNul, kCR, kLF>(line.data(), line.data() + line.size());
    assert((cut == line.data() + line.size() || *cut == kNul) && "the reader hands over lines without line ends");
    const size_t length = static_cast<size_t>(cut - line.data());
    if (length == 0) {
        line.clear();
        return;
    }
    // Room for the CR LF first: from here on nothing can fail, so CurrentLine is either the old
    // line or the new one.
    line.reserve(length + 2);
    line.resize(length);
    line.resize(RewriteInPlace(line.data(), length, rules));
    line.append({kCR, kLF});
}
