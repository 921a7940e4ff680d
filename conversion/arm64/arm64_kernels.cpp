#include "conversion/block_kernel.h"
#include "conversion/rewrite_kernels.h"

// The block kernel of 64-bit ARM processors: Advanced SIMD, which all of them have, so that it
// is always available. It is the chunk loop of its file made a kernel by the shared hand-over.
// Its vector registers carry no state that would slow other code, so nothing cleans them.

TBlockRewrite RewriteChunksNeon(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                                const BlockRules::TLeadByteTables& tables);

namespace {

bool AlwaysAvailable() { return true; }

TBlockRewrite RewriteLinesNeon(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry)
{
    return RewriteLinesWithChunks(RewriteChunksNeon, begin, end, out, room, carry);
}

constexpr TRewriteKernel kKernels[] = {
    {"neon", AlwaysAvailable, RewriteLinesNeon},
};

}  // namespace

std::span<const TRewriteKernel> ArchitectureKernels() { return kKernels; }

void CleanVectorRegisters() {}
