// The AVX-512 kernel's source compiled once more, with the VBMI and VBMI2 intrinsics replaced by
// the loops of vbmi_emulation.h, a target that does not name them, and a name of its own for its
// chunk loop beside the program's.

#include "tested_kernels.h"

#include "conversion/block_kernel.h"

#include <immintrin.h>

#include "vbmi_emulation.h"

#define ZAMENA_AVX512_TARGET "avx512f,avx512bw,avx512vl,bmi,bmi2,popcnt"
#define RewriteChunksAvx512 RewriteChunksAvx512Emulated
#include "conversion/x86/rewrite_lines_avx512.cpp"
#undef RewriteChunksAvx512

namespace {

// The AVX-512 kernel's needs less VBMI and VBMI2.
bool ProcessorRunsAvx512Emulated()
{
    static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
    }();
    return runs;
}

TBlockRewrite RewriteLinesAvx512Emulated(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry)
{
    return RewriteLinesWithChunks(RewriteChunksAvx512Emulated, begin, end, out, room, carry);
}

constexpr TRewriteKernel kEmulatedKernels[] = {
    {"avx512-emulated", ProcessorRunsAvx512Emulated, RewriteLinesAvx512Emulated},
};

}  // namespace

std::span<const TRewriteKernel> EmulatedRewriteKernels() { return kEmulatedKernels; }
