#include "conversion_run.h"

#include "conversion_state.h"
#include "platform/files/direct_pass.h"
#include "platform/files/io_error.h"
#include "rewrite_line_bytes.h"

#include <cstddef>

namespace {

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
        CleanVectorRegisters();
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
