/*
 * Ties a control's font, bounds and window to its form, where it has one.
 */
#include "control_impl.h"

#include "form_window.h"
#include "platform/toolkit/control.h"

const TWinFont* TWinControl::Font() const
{
    if (OwnFont)
        return OwnFont.get();
    return Form ? &Form->Font() : nullptr;
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // Saved before the fields change, since the form is handed the old bounds beside the updated
    // control.
    const RECT before = Bounds();
    X = left;
    Y = top;
    CX = width;
    CY = height;
    if (Form)
        Form->ControlChanged(*this, before);
}

void TWinControl::Detach()
{
    if (Form)
        Form->RemoveControl(*this);
    if (Handle)
        DestroyWindow(Handle);
    // Cleared so that a second call does not destroy the window again.
    Handle = nullptr;
}

TWinControl& WinControlOf(const TControl& control) { return static_cast<TWinControl&>(control.Impl()); }
