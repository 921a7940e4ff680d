#pragma once

// The last-resort report of a failure that stops the start on Win32: the report text (see
// startup_report.h) in a task-modal box without owner, captioned "Application Error", with the
// error icon, and on standard error where the program has one. The caller ends the process
// with the code returned.

// Reports the failure being handled (call only inside a catch block) as having arisen in the
// code at codeAddress, whose module and offset the text names. Returns the exit code, 1.
int ReportStartupFailure(const void* codeAddress);
