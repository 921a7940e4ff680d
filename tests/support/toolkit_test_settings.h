#pragma once

// The window tests' door into what the program itself never sets. The toolkit asks the system
// for the height of "0" in a form's font and for the start-up show request each in a file of
// its own (platform/toolkit/layout_parts.h, show_request.h); a window test links
// toolkit_test_settings_qt.cpp or _win32.cpp, whose definitions then stand in place of those
// files, so that the program carries no door of the tests' at all.

// Replaces the measured height of "0" by height for forms made from now on; 0 measures again.
void SetTextHeightOverride(int height);

// The start-up show request that TApplication::Run follows from now on (Qt only: a Windows
// test hands a child process a real one): 3 maximizes the main form, 7 minimizes it, any other
// shows it normally. Linux hands a program none, so it is 10 until a test sets another.
void SetShowRequest(int request);
