#pragma once

// The rewrite kernels of this build as one table. Each row names a kernel of the one contract
// (kernel_contract.h) and says whether this processor runs it; the rows of the block kernels
// come from the folder of the processor the build is for (conversion/x86/ ...), and the
// line-by-line kernel, which runs everywhere, closes the table. The program takes the first row
// the processor runs; the tests and the benchmark's child go through the rows and hand the
// conversion run the one they mean. Nothing here reads the environment or changes after start.

#include "kernel_contract.h"

#include <span>
#include <string_view>

struct TRewriteKernel {
    const char* Name;                // "avx512", "avx2", "line-by-line": a word for the command line
    bool (*Available)();             // this build and this processor can run it
    TRewriteKernelFunction Rewrite;  // the kernel, of the one contract
};

// Every kernel of this build, fastest first; the line-by-line kernel last (always available).
std::span<const TRewriteKernel> RewriteKernels();

// The first row of RewriteKernels() that this processor runs: the program's kernel.
const TRewriteKernel& FastestRewriteKernel();

// The row of RewriteKernels() called name; nullptr if none.
const TRewriteKernel* FindRewriteKernel(std::string_view name);

// The rows of the block kernels of the processor the build is for, fastest first: each
// architecture's folder has the one file that defines it, and the build of any other processor
// a file that gives none.
std::span<const TRewriteKernel> ArchitectureKernels();

// Leaves the vector registers as the conversion loop runs best from, at the start of each of its
// passes: on x86-64 with their upper halves clean, on other processors as they are. Defined in
// the same folder as ArchitectureKernels.
void CleanVectorRegisters();
