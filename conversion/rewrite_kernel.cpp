#include "rewrite_kernel.h"

#include <initializer_list>

// Which rewrite kernel the direct route uses. The processor is asked once; a choice made by a
// test or the benchmark's child stays until the next one. Nothing here reads the environment.

namespace {

TRewriteKernel FastestAvailable()
{
    for (const TRewriteKernel kernel : {TRewriteKernel::Avx512, TRewriteKernel::Avx2}) {
        if (RewriteKernelAvailable(kernel))
            return kernel;
    }
    return TRewriteKernel::LineByLine;
}

TRewriteKernel& Chosen()
{
    static TRewriteKernel chosen = FastestAvailable();
    return chosen;
}

#if ZAMENA_BLOCK_KERNEL
bool ProcessorHasAvx2Kernel()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}

bool ProcessorHasAvx512Kernel()
{
    // The checks of the C runtime also ask whether the system saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}
#endif

}  // namespace

const char* RewriteKernelName(TRewriteKernel kernel)
{
    switch (kernel) {
    case TRewriteKernel::Avx2:
        return "avx2";
    case TRewriteKernel::Avx512:
        return "avx512";
    case TRewriteKernel::LineByLine:
        break;
    }
    return "line-by-line";
}

bool RewriteKernelAvailable(TRewriteKernel kernel)
{
    if (kernel == TRewriteKernel::LineByLine)
        return true;
#if ZAMENA_BLOCK_KERNEL
    static const bool hasAvx2 = ProcessorHasAvx2Kernel();
    static const bool hasAvx512 = ProcessorHasAvx512Kernel();
    return kernel == TRewriteKernel::Avx2 ? hasAvx2 : hasAvx512;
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
