#include "rewrite_kernel.h"

// Which rewrite kernel the direct route uses. The processor is asked once; a choice made by a
// test or the benchmark's child stays until the next one. Nothing here reads the environment.

namespace {

TRewriteKernel FastestAvailable()
{
    return RewriteKernelAvailable(TRewriteKernel::Avx512) ? TRewriteKernel::Avx512 : TRewriteKernel::LineByLine;
}

TRewriteKernel& Chosen()
{
    static TRewriteKernel chosen = FastestAvailable();
    return chosen;
}

#if ZAMENA_BLOCK_KERNEL
bool ProcessorHasAvx512Kernel()
{
    // The checks of the C runtime also ask whether the system saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

}  // namespace

const char* RewriteKernelName(TRewriteKernel kernel)
{
    return kernel == TRewriteKernel::Avx512 ? "avx512" : "line-by-line";
}

bool RewriteKernelAvailable(TRewriteKernel kernel)
{
    if (kernel == TRewriteKernel::LineByLine)
        return true;
#if ZAMENA_BLOCK_KERNEL
    static const bool hasAvx512 = ProcessorHasAvx512Kernel();
    return hasAvx512;
#else
    return false;
#endif
}

TRewriteKernel ChosenRewriteKernel() { return Chosen(); }

bool ChooseRewriteKernel(TRewriteKernel kernel)
{
    if (!RewriteKernelAvailable(kernel))
        return false;
    Chosen() = kernel;
    return true;
}
