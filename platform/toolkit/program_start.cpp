#include "platform/toolkit/program_start.h"

#include "platform/files/system_file.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/startup_failure.h"

#include <memory>

int RunProgram(int& argc, char** argv, void (*startBlock)())
{
    HoldStandardStreams();  // before the window system opens its connection
    std::unique_ptr<TApplication> application;
    try {
        application = std::make_unique<TApplication>(argc, argv);
        startBlock();
    } catch (...) {
        // C++ failures carry no code address; the report names the start block they left.
        return ReportStartupFailure(reinterpret_cast<const void*>(startBlock));
    }
    return 0;
}
