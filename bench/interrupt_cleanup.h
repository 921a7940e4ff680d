#pragma once

// Removes a folder when the benchmark is interrupted (by SIGINT, SIGTERM or SIGHUP, unless set to
// be ignored), so that breaking off a long run leaves no gigabytes of scratch files behind. The
// signals are blocked in the calling thread and waited for by a thread of their own, which
// removes the folder and ends the process; so this must be called before any other thread
// starts. Child processes must unblock the signals for themselves (child_process.cpp does).

#include <string>

void RemoveOnInterrupt(const std::string& folder);
