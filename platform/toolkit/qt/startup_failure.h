#pragma once

// The last-resort report of a failure that stops the start: the text "Exception <class> in
// module <module> at <offset>." CR LF, the message with "." appended unless it is empty or
// already ends in ".", and a closing CR LF. It goes to standard error and, when the window
// system is open, into a box captioned "Application Error" with the error icon and no owner.
// It decides nothing else: the caller ends the process with the code returned.

// Reports the failure being handled (call only inside a catch block) as having arisen in the
// code at codeAddress, whose module and offset the text names. Returns the exit code, 1.
int ReportStartupFailure(const void* codeAddress);
