#pragma once

// The AVX-512 rewrite kernel built for the tests with its VBMI and VBMI2 instructions emulated
// (vbmi_emulation.h): the same source, so its logic is checked on processors with AVX-512 F, BW
// and VL alone. It is as the program's kernel in all but speed; the program never uses it.

#include "conversion/rewrite_kernel.h"

#if ZAMENA_BLOCK_KERNEL
// Whether the processor runs the emulated kernel: the AVX-512 kernel's needs less VBMI and VBMI2.
bool ProcessorRunsAvx512Emulated();

TBlockRewrite RewriteLinesAvx512Emulated(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry);
#endif
