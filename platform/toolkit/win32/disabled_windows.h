#pragma once

// The program's windows held still while a modal box or dialog of the system is up: while it
// lives, every visible and enabled top-level window of the thread is disabled; when it goes
// they are enabled again, the window that was active is activated again and the focus goes
// back where it was. Which box runs in between is the caller's business.

#include <windows.h>

#include <vector>

class TDisabledWindows {
public:
    TDisabledWindows();
    ~TDisabledWindows();
    TDisabledWindows(const TDisabledWindows&) = delete;
    TDisabledWindows& operator=(const TDisabledWindows&) = delete;

    HWND ActiveWindow() const { return active_; }

private:
    HWND active_;
    HWND focus_;
    std::vector<HWND> disabled_;
};
