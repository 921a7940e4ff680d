#include "tested_kernels.h"

// The tests' build for a processor whose kernels need no emulated instructions to be checked.

std::span<const TRewriteKernel> EmulatedRewriteKernels() { return {}; }
