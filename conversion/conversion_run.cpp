#include "conversion_run.h"

#include "conversion_state.h"
#include "rewrite_line.h"
#include "platform/files/io_error.h"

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
// paid for it twice over. Cleaning them at the start of every line keeps the loop free of it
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

void ConvertLines()
{
    for (;;) {
        CleanUpperHalves();
        ReadLineText(SourceText, CurrentLine);
        SkipLineEnd(SourceText);
        CheckIoError();
        RewriteLine();
        WriteLineText(TargetText, CurrentLine);
        WriteLineEnd(TargetText);
        CheckIoError();
        const bool atEnd = AtEndOfInput(SourceText);
        CheckIoError();
        if (atEnd)
            return;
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

} // namespace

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
