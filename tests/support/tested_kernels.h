#pragma once

// The kernels the unit tests and the fuzz targets run: every row of the program's kernel table,
// and the tests' own rows, the program's kernels built once more with the instructions this
// processor may lack emulated by plain loops, so that their logic is checked where the processor
// has only part of what they need. Those are as the program's kernels in all but speed; the
// program never uses them. On x86-64: the AVX-512 kernel with its VBMI and VBMI2 instructions
// emulated (vbmi_emulation.h); none on other processors.

#include "conversion/rewrite_kernels.h"

#include <span>
#include <vector>

// The tests' own rows.
std::span<const TRewriteKernel> EmulatedRewriteKernels();

// The program's rows, then the tests' own.
inline std::vector<TRewriteKernel> TestedRewriteKernels()
{
    const std::span<const TRewriteKernel> program = RewriteKernels();
    const std::span<const TRewriteKernel> emulated = EmulatedRewriteKernels();
    std::vector<TRewriteKernel> kernels(program.begin(), program.end());
    kernels.insert(kernels.end(), emulated.begin(), emulated.end());
    return kernels;
}
