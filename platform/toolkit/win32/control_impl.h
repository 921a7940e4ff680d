#pragma once

// A control's half on Win32: its rectangle in the form's client area (in the scrolled
// coordinates the layout uses), the form it is placed on, its own font if it has one, and
// either a child window (a button, TButtonWidget) or nothing, for a control the form draws
// itself (a label, TLabelWidget). The form raises Click when the child window reports a click.

#include "fonts.h"
#include "platform/toolkit/control_impl.h"

#include <windows.h>

#include <memory>
#include <string>

class TControl;
class TFormWindow;

struct TWinControl : TControlImpl {
    // Takes the control off its form and destroys its child window.
    ~TWinControl() override { Detach(); }

    int Left() const override { return X; }
    int Top() const override { return Y; }
    int Width() const override { return CX; }
    int Height() const override { return CY; }
    void SetBounds(int left, int top, int width, int height) override;
    void SetName(const std::string&) override {}

    // Makes the child window on the form's window, for a control that has one.
    virtual void CreateHandle(HWND) {}

    // Draws a control that has no window of its own, its rectangle moved by (dx, dy).
    virtual void Paint(HDC, int /*dx*/, int /*dy*/) const {}

    // The font changed: a control sized to its text fits itself again.
    virtual void FontChanged() {}

    // The font the control draws in: its own, or its form's.
    const TWinFont* Font() const;

    // The rectangle as it was, for the form to redraw after a change.
    RECT Bounds() const { return {X, Y, X + CX, Y + CY}; }

    TFormWindow* Form = nullptr;
    HWND Handle = nullptr;
    int X = 0;
    int Y = 0;
    int CX = 0;
    int CY = 0;
    std::unique_ptr<TWinFont> OwnFont;

protected:
    // What the destructor does; a control whose window procedure reaches its own fields calls
    // it from its own destructor, while they are still there.
    void Detach();
};

// The Win32 half of a control of this toolkit.
TWinControl& WinControlOf(const TControl& control);
