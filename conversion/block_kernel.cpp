#include "block_kernel.h"

#include "block_rules.h"
#include "line_by_line_kernel.h"
#include "platform/text/lead_bytes.h"
#include "rewrite_line_bytes.h"

// The tables are made again only when the lead bytes have changed, which happens between runs.

namespace {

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
            RewriteLineBytes(begin + read, end, out + written, room - written, carry, 2 * BlockRules::kChunk);
        read += bytes.Read;
        written += bytes.Written;
        if (block.Read == 0 && bytes.Read == 0)
            break;
    }
    return {read, written};
}
