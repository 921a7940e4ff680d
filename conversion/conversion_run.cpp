#include "conversion_run.h"

#include "conversion_state.h"
#include "platform/files/io_error.h"
#include "rewrite_line.h"
#include "rewrite_line_bytes.h"

#include <cstddef>
#include <new>

namespace {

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
        CleanVectorRegisters();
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
        CleanVectorRegisters();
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
