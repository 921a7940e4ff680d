#include "conversion_run.h"

#include "conversion_state.h"
#include "rewrite_line.h"
#include "platform/files/io_error.h"

#include <new>

namespace {

void ConvertLines()
{
    for (;;) {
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
