#pragma once

// The code that rewrites the lines of the direct route, chosen once from what the processor has:
// the line-by-line rewrite (RewriteLineText, everywhere), or a block kernel that takes 64 bytes
// at a time as bit masks, packing the kept bytes with the byte-compress instruction of AVX-512
// VBMI2 or with AVX2's byte shuffles. All write the same bytes, and all go on with a line from
// one range of input to the next, so no line is ever gathered whole. Tests and the benchmark's
// child choose a kernel explicitly; the program never does.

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

// The bytes the rules and the line ends are made of, and what a rewritten line is followed by:
// "\r\n\r\n" after a line with text, the first two of them after an empty one.
namespace RuleBytes {
constexpr char kSpace = ' ';
constexpr char kHash = '#';
constexpr char kSemicolon = ';';
constexpr char kSlash = '/';
constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfInput = 26;
constexpr char kLineEnds[] = "\r\n\r\n";
constexpr size_t kLineEndsAfterText = 4;
constexpr size_t kLineEndsAfterEmpty = 2;
}  // namespace RuleBytes

// What a kernel did: the input bytes it took, and the output bytes it wrote for them.
struct TBlockRewrite {
    size_t Read;
    size_t Written;
};

// Where the input stands between two calls of a kernel: at a line's start, or inside a line
// whose first bytes were taken (and rewritten, as far as their output is settled) by an
// earlier call, with what the rules still need to know of them. A fresh one stands for the
// first line of the input, begun with no byte taken.
struct TLineCarry {
    bool LineStarted = true;         // a line is open: the input's end closes it with its line end
    bool LineHasText = false;        // a byte of the line's text was taken (not a lone CR, not after a NUL)
    bool SecondByteNext = false;     // the last text byte began a double-byte character
    unsigned char SpaceRun = 0;      // the length of the run of spaces just taken, 1 to 4 modulo 4; 0: none
    bool HashBefore = false;         // the last text byte was a "#"
    bool PendingSemicolon = false;   // a ";" (or a "#" made one) not written yet: a "/" next drops it
    bool PendingReturn = false;      // the last byte was a CR: an LF next ends the line, else it is dropped
    bool SkippingToLineEnd = false;  // a NUL was taken: the rest of the line is passed over
};

// The carry of the next line's start, once a line has ended.
inline TLineCarry LineStartCarry()
{
    TLineCarry carry;
    carry.LineStarted = false;
    return carry;
}

// A kernel: rewrites [begin, end) as it goes on from carry into out (room bytes), each line
// followed by its line ends, and moves carry on past what it took. It stops at the end of the
// range (a line may go on in the next one), before a byte 26 (the input ends there), or where
// the room might not take more (it needs kKernelRoom at least to make progress); it may write
// garbage behind what it reports, within room. Only the LF or CR LF of a line, a lone CR, a NUL
// and a byte 26 are read as such: the range may hold any bytes.
using TRewriteKernelFunction = TBlockRewrite (*)(const char* begin, const char* end, char* out, size_t room,
                                                 TLineCarry& carry);

// The room a kernel call needs to be sure of progress: a 64-byte chunk may write four bytes
// per input byte (an LF becomes "\r\n\r\n"), and a store of packed bytes a whole chunk's width
// wherever it starts.
constexpr size_t kKernelRoom = 4 * 64 + 64;

// The kernel of the choice in use for the current lead bytes (the line-by-line one where a lead
// byte lies below 128, which no code page has).
TRewriteKernelFunction ChosenRewriteKernelFunction();

// The line-by-line kernel, which every build and processor has: each line that lies whole in the
// range goes through RewriteLineText; a line that crosses the range's end, or holds a lone CR, a
// NUL or a byte 26, goes byte by byte with its carry.
TBlockRewrite RewriteLinesByLine(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry);

// Writes the line ends of the line that the end of the input closes, if one is open (the
// carry's pending ";" first), into out (8 bytes of room); returns the bytes written. The carry
// then stands at a line start.
size_t FinishLine(TLineCarry& carry, char* out);

#if ZAMENA_BLOCK_KERNEL
// The block kernels, callable only where RewriteKernelAvailable says so: 64 bytes at a time as
// bit masks, lead bytes included, a line of any length with its carries; what they do not cover
// (a lone CR, a NUL, the last bytes of the range) goes byte by byte as by the line-by-line kernel.
TBlockRewrite RewriteLinesAvx512(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry);
TBlockRewrite RewriteLinesAvx2(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry);

namespace BlockRules {
struct TLeadByteTables;
}

// The chunks of a block kernel, as far as they go; RewriteLinesWithChunks makes a kernel of them
// with the byte-by-byte rewrite between. Exposed for the tests' own build of a block kernel (the
// AVX-512 one with the instructions this processor lacks emulated), which they also make the
// direct route's kernel with ChooseRewriteKernelFunctionForTests (nullptr undoes it). The program
// never calls either.
using TChunkLoop = TBlockRewrite (*)(const char* begin, const char* end, char* out, size_t room, TLineCarry& carry,
                                     const BlockRules::TLeadByteTables& tables);
TBlockRewrite RewriteLinesWithChunks(TChunkLoop chunks, const char* begin, const char* end, char* out, size_t room,
                                     TLineCarry& carry);
void ChooseRewriteKernelFunctionForTests(TRewriteKernelFunction kernel);
#endif
