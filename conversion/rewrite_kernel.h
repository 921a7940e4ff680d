#pragma once

// The code that rewrites the lines of the direct route, chosen once from what the processor has:
// the line-by-line rewrite (RewriteLineText, everywhere), or a block kernel that takes 64 bytes
// at a time as bit masks, packing the kept bytes with the byte-compress instruction of AVX-512
// VBMI2 or with AVX2's byte shuffles. A block kernel covers plain lines only and leaves the rest
// to the line-by-line rewrite; all write the same bytes. Tests and the benchmark's child choose a kernel explicitly;
// the program never does.

#include <cstddef>

// Only the 64-bit x86 builds carry the block kernel. The Windows compiler does not keep the
// stack aligned for the wide registers the kernel spills, so that build has the assembler make
// every aligned vector move an unaligned one (conversion/CMakeLists.txt).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZAMENA_BLOCK_KERNEL 1
#else
#define ZAMENA_BLOCK_KERNEL 0
#endif

enum class TRewriteKernel { LineByLine, Avx2, Avx512 };

inline constexpr TRewriteKernel kRewriteKernels[] = {TRewriteKernel::LineByLine, TRewriteKernel::Avx2,
                                                     TRewriteKernel::Avx512};

const char* RewriteKernelName(TRewriteKernel kernel);

// Whether this build and processor can run kernel; the line-by-line rewrite always can.
bool RewriteKernelAvailable(TRewriteKernel kernel);

// The kernel in use: the fastest available one, unless one was chosen.
TRewriteKernel ChosenRewriteKernel();

// Makes kernel the one in use; false, with nothing changed, where it is not available.
bool ChooseRewriteKernel(TRewriteKernel kernel);

// What a block kernel did: the input bytes of the whole lines it took, and the output bytes it
// wrote for them.
struct TBlockRewrite {
    size_t Read;
    size_t Written;
};

#if ZAMENA_BLOCK_KERNEL
// Rewrites the whole lines at the start of [begin, end), which begins at a line start, into out
// (room bytes), each followed by "\r\n\r\n", an empty one by "\r\n", and stops before the first
// line it does not cover: one that does not end in [begin, end) with LF or CR LF, holds a lone
// CR, a NUL or a byte 26, holds a byte above 127 while highBytesLeft is set (a lead byte may be
// among them), or might not fit in room with 320 bytes to spare. It may write garbage behind
// what it reports, within room. Callable only where RewriteKernelAvailable(Avx512).
TBlockRewrite RewriteLinesAvx512(const char* begin, const char* end, char* out, size_t room, bool highBytesLeft);
// The same on AVX2, callable only where RewriteKernelAvailable(Avx2).
TBlockRewrite RewriteLinesAvx2(const char* begin, const char* end, char* out, size_t room, bool highBytesLeft);
#endif
