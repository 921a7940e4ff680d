#include "conversion_run.h"

#include "conversion_state.h"
#include "platform/files/direct_pass.h"
#include "platform/files/io_error.h"
#include "rewrite_line_bytes.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Code elsewhere in the process (the window toolkit, the C library's AVX-512 string routines)
// may leave the upper halves of the vector registers in use, and nothing is bound to clean them.
// On many processors every switch between that state and the legacy SSE code of this program
// then costs a transition of hundreds of cycles, met on every call into the C library: a run
// paid for it twice over. Cleaning them before every kernel call keeps the loop free of it
// whatever dirtied them meanwhile (a read, a write); vzeroupper costs a cycle or so.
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

// Whether the input has ended; a failed read to find out leaves as an exception.
bool AtEnd(TDirectPass& pass)
{
    const bool atEnd = pass.AtEndOfInput();
    CheckIoError();
    return atEnd;
}

// Each kernel call takes as much of the input's range as the output's room allows, a line that
// goes on past the range's end included (carry holds where it stands), so no line is ever held
// whole, whatever the files are.
void ConvertLines(TRewriteKernelFunction kernel)
{
    TDirectPass pass(SourceText, TargetText);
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
}

void ConvertBoundFiles(TRewriteKernelFunction kernel)
{
    OpenToRead(SourceText);
    CheckIoError();
    OpenToWrite(TargetText, &SourceText);
    CheckIoError();
    ConvertLines(kernel);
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
    } catch (...) {
        AbandonLineFile(SourceText);
        AbandonLineFile(TargetText);
        throw;
    }
}
