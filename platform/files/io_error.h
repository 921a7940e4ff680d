#pragma once

// The pending file error and the check that raises it. File operations never raise: a failing
// one stores its code in PendingIoError (the last one stored wins) and returns; the caller
// runs CheckIoError after each of its steps, which turns a pending code into an EInOutError
// with the message for that code and clears it.

#include <string>

extern thread_local constinit int PendingIoError;

// The user's message for a code: the ones with a text of their own, "I/O error N" otherwise.
std::string IoErrorMessage(int code);

// Raises the pending code as an EInOutError and clears it; only CheckIoError calls it.
[[noreturn]] void RaisePendingIoError();

// Runs after every step of a file operation, so it stays a plain test where nothing failed.
inline void CheckIoError()
{
    if (PendingIoError != 0)
        RaisePendingIoError();
}
