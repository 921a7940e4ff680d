#include "rewrite_kernels.h"

// The build for a processor without block kernels of its own: the line-by-line kernel alone.

std::span<const TRewriteKernel> ArchitectureKernels() { return {}; }

void CleanVectorRegisters() {}
