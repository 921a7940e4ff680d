#pragma once

// What makes a block kernel of an architecture's chunk loop: the lead-byte tables the loop looks
// lead bytes up in, and the hand-over between the loop and the byte-by-byte rewrite, which takes
// what the chunks leave (a line with a lone CR or a NUL, the range's last bytes) and every range
// under a lead byte below 128, which no code page has and no chunk loop knows. The chunk loop
// itself, with the instructions of its processor, is the architecture's; the rules it applies to
// its masks are block_rules.h.

#include "kernel_contract.h"

namespace BlockRules {

// Which bytes above 127 are lead bytes, as the chunk loops look them up: High[b - 128] is 0x80
// for a lead byte b; bit h - 8 of NibbleRows[b % 16] is set for the lead byte b of high nibble h.
struct TLeadByteTables {
    bool Any = false;
    alignas(64) unsigned char High[128] = {};
    alignas(16) unsigned char NibbleRows[16] = {};
};

}  // namespace BlockRules

// A chunk loop: rewrites 64-byte chunks of [begin, end) from carry as far as they go, under the
// lead bytes of tables; it takes nothing where the carry waits on a byte it cannot see.
using TChunkLoop = TBlockRewrite (*)(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                                     const BlockRules::TLeadByteTables& tables);

// The block kernel of chunks, of the one contract: the chunks as far as they go, then the
// byte-by-byte rewrite up to a place they can go on from, then the chunks again.
TBlockRewrite RewriteLinesWithChunks(TChunkLoop chunks, const char* begin, const char* end, char* out, size_t room,
                                     TLineCarry& carry);
