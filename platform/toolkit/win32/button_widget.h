#pragma once

// The child window of a push button: the system's BUTTON class, a tab stop, drawn as the
// default button while it has the focus and as an ordinary one otherwise. It tells its form
// when it gets the focus, so that the form gives the focus back to it after the window was
// inactive. Space presses it as the system's button does; Enter and Tab are the event loop's.

#include "control_impl.h"

#include <string>

class TButtonWidget : public TWinControl {
public:
    ~TButtonWidget() override;

    void SetText(const std::string& text) override;

    void CreateHandle(HWND parent) override;
    void FontChanged() override;

    // The button behind a child window, or null for any other window.
    static TButtonWidget* FromHandle(HWND window);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::string text_;
    WNDPROC systemProc_ = nullptr;
};
