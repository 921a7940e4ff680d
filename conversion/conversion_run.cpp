#include "conversion_run.h"

#include "conversion_state.h"
#include "platform/files/io_error.h"
#include "platform/text/byte_search.h"
#include "platform/text/lead_bytes.h"
#include "rewrite_kernel.h"
#include "rewrite_line.h"

#include <cstddef>
#include <cstring>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Code elsewhere in the process (the window toolkit, the C library's AVX-512 string routines)
// may leave the upper halves of the vector registers in use, and nothing is bound to clean them.
// On many processors every switch between that state and the legacy SSE code of this program
// then costs a transition of hundreds of cycles, met on every call into the C library: a run
// paid for it twice over. Cleaning them at the start of every pass of the line loop (a line, or
// a run of lines on the direct route) keeps the loop free of it whatever dirtied them meanwhile
// (a read, a write); vzeroupper costs a cycle or so.
__attribute__((target("avx"))) void CleanUpperHalvesWithAvx() { _mm256_zeroupper(); }

void CleanUpperHalves()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        CleanUpperHalvesWithAvx();
}
#else
void CleanUpperHalves() {}
#endif

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfInput = 26;

// One line the line-by-line way, if it lies whole in [line, end), ends in LF or CR LF there,
// holds no lone CR, NUL or byte 26 and fits in room with its line ends: rewritten into out with
// them. Returns the input bytes it took, 0 when it took none.
size_t ConvertOneLine(const char* line, const char* end, char* out, size_t room, size_t& written)
{
    // The line, a byte after it to read, and two line ends must fit.
    if (room <= 5)
        return 0;
    const char* const limit = static_cast<size_t>(end - line) > room - 5 ? line + (room - 5) : end;
    const char* const stop = FindFirstOf<kLF, kCR, kEndOfInput, '\0'>(line, limit);
    size_t lineEnd;
    if (stop != limit && *stop == kLF)
        lineEnd = 1;
    else if (stop + 1 < limit && *stop == kCR && stop[1] == kLF)
        lineEnd = 2;
    else
        return 0;
    const size_t length = static_cast<size_t>(stop - line);
    if (length > 0) {
        std::memcpy(out, line, length);
        out[length] = '\0';
        const size_t size = RewriteLineText(out, length);
        std::memcpy(out + size, "\r\n\r\n", 4);
        written = size + 4;
    } else {
        std::memcpy(out, "\r\n", 2);
        written = 2;
    }
    return length + lineEnd;
}

// The block kernel that runs, if any, and whether it must leave the lines with bytes above 127
// to the line-by-line rewrite: it knows nothing of lead bytes, and every code page has its lead
// bytes above 127 (where one had some below, no block kernel would run).
struct TBlockKernelUse {
    TBlockRewrite (*Kernel)(const char* begin, const char* end, char* out, size_t room, bool highBytesLeft);
    bool HighBytesLeft;
};

TBlockKernelUse BlockKernelUse()
{
#if ZAMENA_BLOCK_KERNEL
    const TLeadByteSet& leadBytes = LeadBytes();
    if ((leadBytes << 128).any())
        return {nullptr, false};
    switch (ChosenRewriteKernel()) {
    case TRewriteKernel::Avx512:
        return {RewriteLinesAvx512, leadBytes.any()};
    case TRewriteKernel::Avx2:
        return {RewriteLinesAvx2, leadBytes.any()};
    case TRewriteKernel::LineByLine:
        break;
    }
#endif
    return {nullptr, false};
}

// The direct route, for the lines that lie whole in a regular file's read-ahead, end in LF or
// CR LF there and hold no lone CR, NUL or byte 26: as many of them as the output's room takes
// are rewritten where they are gathered for the output, with their line ends, with no call per
// line where the block kernel runs; the bytes that come out, and the whole blocks handed over,
// are the same as by the record's operations. False, with nothing consumed, when the first line
// is not one of them (it crosses the end of the read-ahead, say); the record's operations
// convert it.
bool ConvertLinesDirectly()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!DirectInput(SourceText, begin, end))
        return false;
    char* const out = DirectOutput(TargetText);
    if (!out)
        return false;
    const TBlockKernelUse blockKernel = BlockKernelUse();
    const char* line = begin;
    size_t written = 0;
    for (;;) {
        if (blockKernel.Kernel) {
            const TBlockRewrite block =
                blockKernel.Kernel(line, end, out + written, kDirectOutputRoom - written, blockKernel.HighBytesLeft);
            line += block.Read;
            written += block.Written;
        }
        // The line the block kernel stopped at (a byte above 127, the room running short), or
        // without it every line.
        size_t lineWritten = 0;
        const size_t read = ConvertOneLine(line, end, out + written, kDirectOutputRoom - written, lineWritten);
        if (read == 0)
            break;
        line += read;
        written += lineWritten;
    }
    if (line == begin)
        return false;
    TakeDirectInput(SourceText, static_cast<size_t>(line - begin));
    AddDirectOutput(TargetText, written);
    return true;
}

// Whether the input has ended, as AtEndOfInput says, without a call while the read-ahead
// holds the answer.
bool AtEnd()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (DirectInput(SourceText, begin, end) && begin != end)
        return *begin == kEndOfInput;
    const bool atEnd = AtEndOfInput(SourceText);
    CheckIoError();
    return atEnd;
}

void ConvertLines()
{
    for (;;) {
        CleanUpperHalves();
        if (ConvertLinesDirectly()) {
            CheckIoError();
        } else {
            ReadLineText(SourceText, CurrentLine);
            SkipLineEnd(SourceText);
            CheckIoError();
            RewriteLine();
            EndDirectOutput(TargetText);
            WriteLineText(TargetText, CurrentLine);
            WriteLineEnd(TargetText);
            CheckIoError();
        }
        if (AtEnd()) {
            EndDirectOutput(TargetText);
            return;
        }
    }
}

void ConvertBoundFiles()
{
    OpenToRead(SourceText);
    CheckIoError();
    OpenToWrite(TargetText, &SourceText);
    CheckIoError();
    ConvertLines();
    CloseLineFile(SourceText);
    CheckIoError();
    CloseLineFile(TargetText);
    CheckIoError();
}

}  // namespace

void ConvertChosenFile()
{
    // The failure being reported is the one the user must see; a second one from giving up the
    // files (the system's last gathered blocks not fitting either) would only hide it.
    try {
        const std::string targetName = ChosenFileName + "+";
        BindLineFile(SourceText, ChosenFileName);
        BindLineFile(TargetText, targetName);
        ConvertBoundFiles();
    } catch (const std::bad_alloc&) {
        AbandonLineFile(SourceText);
        AbandonLineFile(TargetText);
        std::string().swap(CurrentLine);  // the line that exhausted memory is not kept until exit
        throw;
    } catch (...) {
        AbandonLineFile(SourceText);
        AbandonLineFile(TargetText);
        throw;
    }
}
