#include "conversion/block_kernel.h"
#include "conversion/rewrite_kernels.h"

// The block kernels of 64-bit x86 processors: AVX-512 with VBMI and VBMI2 where the processor
// has them, else AVX2. Each is the chunk loop of its file made a kernel by the shared hand-over;
// the processor is asked once per kernel, through the C runtime, which also asks whether the
// system saves the wide registers.

TBlockRewrite RewriteChunksAvx512(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                                  const BlockRules::TLeadByteTables& tables);
TBlockRewrite RewriteChunksAvx2(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                                const BlockRules::TLeadByteTables& tables);

namespace {

bool ProcessorHasAvx512Kernel()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    }();
    return has;
}

bool ProcessorHasAvx2Kernel()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
    }();
    return has;
}

TBlockRewrite RewriteLinesAvx512(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry)
{
    return RewriteLinesWithChunks(RewriteChunksAvx512, begin, end, out, room, carry);
}

TBlockRewrite RewriteLinesAvx2(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry)
{
    return RewriteLinesWithChunks(RewriteChunksAvx2, begin, end, out, room, carry);
}

constexpr TRewriteKernel kKernels[] = {
    {"avx512", ProcessorHasAvx512Kernel, RewriteLinesAvx512},
    {"avx2", ProcessorHasAvx2Kernel, RewriteLinesAvx2},
};

}  // namespace

std::span<const TRewriteKernel> ArchitectureKernels() { return kKernels; }
