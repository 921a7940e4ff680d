#pragma once

// The last-resort report of a failure that stops the start: the report text (startup_report.h)
// on standard error where the program has one and, when the window system is open, in a box
// captioned "Application Error" with the error icon and no owner (task-modal on Win32). It
// decides nothing else: the caller ends the process with the code returned. Each toolkit
// shows it its own way (qt/startup_failure.cpp, win32/startup_failure.cpp).

// Reports the failure being handled (call only inside a catch block) as having arisen in the
// code at codeAddress, whose module and offset the text names. Returns the exit code, 1.
int ReportStartupFailure(const void* codeAddress);
