#include "conversion_run.h"

#include "conversion_state.h"
#include "platform/files/io_error.h"
#include "rewrite_kernel.h"
#include "rewrite_line.h"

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

// The direct route, for a regular file's read-ahead: one kernel call per pass takes as much of
// it as the output's room allows, straight into the output's gather area, a line that goes on
// past the read-ahead's end included (carry holds where it stands); the bytes that come out, and
// the whole blocks handed over, are the same as by the record's operations. False, with nothing
// done, where the files offer no direct access; the record's operations convert a line then.
bool ConvertLinesDirectly(TLineCarry& carry)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!DirectInput(SourceText, begin, end))
        return false;
    char* const out = DirectOutput(TargetText);
    if (!out)
        return false;
    const TBlockRewrite pass = ChosenRewriteKernelFunction()(begin, end, out, kDirectOutputRoom, carry);
    TakeDirectInput(SourceText, pass.Read);
    AddDirectOutput(TargetText, pass.Written);
    return true;
}

// The line ends of a line that the input's end closes while the direct route is in it.
void FinishLineDirectly(TLineCarry& carry)
{
    if (!carry.LineStarted)
        return;
    if (char* const out = DirectOutput(TargetText)) {
        AddDirectOutput(TargetText, FinishLine(carry, out));
        CheckIoError();
    }
}

// Whether the input has ended, as AtEndOfInput says, without a call while the read-ahead
// holds the answer.
bool AtEnd()
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (DirectInput(SourceText, begin, end) && begin != end)
        return *begin == RuleBytes::kEndOfInput;
    const bool atEnd = AtEndOfInput(SourceText);
    CheckIoError();
    return atEnd;
}

void ConvertLines()
{
    // The first line is open before a byte of it is read: an empty input still makes one line.
    TLineCarry carry;
    bool direct = false;
    for (;;) {
        CleanUpperHalves();
        if (ConvertLinesDirectly(carry)) {
            direct = true;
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
            carry = LineStartCarry();
        }
        if (AtEnd()) {
            if (direct)
                FinishLineDirectly(carry);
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
