/*
 * Keeps one pending failure code per thread and turns it into an exception with text and number.
 */
#include "io_error.h"

#include "platform/exceptions/exceptions.h"

thread_local constinit int PendingIoError = 0;

std::string IoErrorMessage(int code)
{
    // Code 32 has no case here, so it gives "I/O error 32".
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

void RaisePendingIoError()
{
    // Copied so the slot can be cleared before the throw; otherwise the next check would raise the
    // same failure again.
    const int code = PendingIoError;
    PendingIoError = 0;
    throw EInOutError(IoErrorMessage(code), code);
}
