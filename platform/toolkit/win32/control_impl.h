#pragma once

// What stands behind a control on Win32: its rectangle in the form's client area (in the
// scrolled coordinates the layout uses), the form it is placed on, its own font if it has one,
// and either a child window (a button) or nothing, for a control the form draws itself (a
// label). The form raises Command when the child window reports a click.

#include "fonts.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class TFormWindow;

struct TControlImpl {
    virtual ~TControlImpl() = default;

    // Makes the child window on the form's window, for a control that has one.
    virtual void CreateHandle(HWND) {}

    // Draws a control that has no window of its own, its rectangle moved by (dx, dy).
    virtual void Paint(HDC, int /*dx*/, int /*dy*/) const {}

    // The font changed: a control sized to its text fits itself again.
    virtual void FontChanged() {}

    // The font the control draws in: its own, or its form's.
    const TWinFont* Font() const;

    TFormWindow* Form = nullptr;
    HWND Handle = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::unique_ptr<TWinFont> OwnFont;
    std::function<void()> Command;
};
