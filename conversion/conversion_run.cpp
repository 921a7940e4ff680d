#include "conversion_run.h"

#include "conversion_state.h"
#include "platform/files/io_error.h"
#include "rewrite_line.h"
#include "rewrite_line_bytes.h"

#include <cstddef>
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

// Whether the input has ended, asked of the pass or of the record; a failed read to find out
// leaves as an exception.
bool AtEnd(TDirectPass& pass)
{
    const bool atEnd = pass.AtEndOfInput();
    CheckIoError();
    return atEnd;
}

bool AtEnd()
{
    const bool atEnd = AtEndOfInput(SourceText);
    CheckIoError();
    return atEnd;
}

// The direct route: each kernel call takes as much of the read-ahead as the output's room
// allows, a line that goes on past the read-ahead's end included (carry holds where it stands).
// False, with nothing done, where the files offer no direct access.
bool ConvertLinesDirectly(TRewriteKernelFunction kernel)
{
    TDirectPass pass(SourceText, TargetText);
    if (!pass.Direct())
        return false;
    // The first line is open before a byte of it is read: an empty input still makes one line.
    TLineCarry carry;
    do {
        CleanUpperHalves();
        const TBlockRewrite done =
            kernel(pass.InputBegin(), pass.InputEnd(), pass.OutputRoom(), kDirectOutputRoom, carry);
        pass.Advance(done.Read, done.Written);
        CheckIoError();
    } while (!AtEnd(pass));
    pass.Advance(0, FinishLine(carry, pass.OutputRoom()));
    CheckIoError();
    return true;
}

// The records' own operations, a line at a time, where the direct route is closed.
void ConvertLinesOneByOne()
{
    do {
        CleanUpperHalves();
        ReadLineText(SourceText, CurrentLine);
        SkipLineEnd(SourceText);
        CheckIoError();
        RewriteLine();
        WriteLineText(TargetText, CurrentLine);
        WriteLineEnd(TargetText);
        CheckIoError();
    } while (!AtEnd());
}

void ConvertBoundFiles(TRewriteKernelFunction kernel)
{
    OpenToRead(SourceText);
    CheckIoError();
    OpenToWrite(TargetText, &SourceText);
    CheckIoError();
    if (!ConvertLinesDirectly(kernel))
        ConvertLinesOneByOne();
    CloseLineFile(SourceText);
    CheckIoError();
    CloseLineFile(TargetText);
    CheckIoError();
}

}  // namespace

void ConvertChosenFile(const TRewriteKernel& kernel)
{
    // The failure being reported is the one the user must see; a second one from giving up the
    // files (the system's last gathered blocks not fitting either) would only hide it.
    try {
        const std::string targetName = ChosenFileName + "+";
        BindLineFile(SourceText, ChosenFileName);
        BindLineFile(TargetText, targetName);
        ConvertBoundFiles(kernel.Rewrite);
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
