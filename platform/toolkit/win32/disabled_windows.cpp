/*
 * Disables windows on construction and undoes it on destruction.
 */
#include "disabled_windows.h"

namespace {

BOOL CALLBACK DisableWindow(HWND window, LPARAM list)
{
    // Windows already disabled are not listed, so they stay disabled afterwards.
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        EnableWindow(window, FALSE);
    }
    return TRUE;
}

}  // namespace

TDisabledWindows::TDisabledWindows() : active_(GetActiveWindow()), focus_(GetFocus())
{
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled_));
}

TDisabledWindows::~TDisabledWindows()
{
    // Enabling comes first, as a disabled window cannot take the focus; IsWindow passes over
    // windows destroyed meanwhile.
    for (HWND window : disabled_) {
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    }
    if (active_ && IsWindow(active_))
        SetActiveWindow(active_);
    if (focus_ && IsWindow(focus_))
        SetFocus(focus_);
}
