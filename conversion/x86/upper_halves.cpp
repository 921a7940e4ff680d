#include "conversion/rewrite_kernels.h"

#include <immintrin.h>

// Code elsewhere in the process (the window toolkit, the C library's AVX-512 string routines)
// may leave the upper halves of the vector registers in use, and nothing is bound to clean them.
// On many processors every switch between that state and the legacy SSE code of this program
// then costs a transition of hundreds of cycles, met on every call into the C library. Cleaning
// them before every kernel call of the conversion loop keeps the loop free of it whatever
// dirtied them meanwhile (a read, a write); vzeroupper costs a cycle or so. Without AVX there
// are no upper halves.

namespace {

__attribute__((target("avx"))) void CleanUpperHalvesWithAvx() { _mm256_zeroupper(); }

}  // namespace

void CleanVectorRegisters()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        CleanUpperHalvesWithAvx();
}
