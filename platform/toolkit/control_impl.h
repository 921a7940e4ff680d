#pragma once

// The toolkit's half of a control: the widget or child window that draws it, reached through
// the same few operations in every toolkit, so that the controls themselves (TControl, TLabel,
// TButton) are written once. Each toolkit makes the kinds a layout may place and keeps its own
// fields in their classes; nothing here names a toolkit, and no control sees those fields.

#include <functional>
#include <memory>
#include <string>

struct TControlImpl {
    TControlImpl() = default;
    TControlImpl(const TControlImpl&) = delete;
    TControlImpl& operator=(const TControlImpl&) = delete;
    // Takes the widget or child window away with it.
    virtual ~TControlImpl() = default;

    // The rectangle in the form's client area, in pixels.
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;

    // The control's name, for a toolkit that shows it to screen readers or tests.
    virtual void SetName(const std::string& name) = 0;

    // The caption, 8-bit text in the locale's encoding.
    virtual void SetText(const std::string& text) = 0;

    // A control sized to its text takes that size again, keeping its corner; others stay.
    virtual void Fit() {}

    // Raised when the control is pressed, by the mouse or a key.
    std::function<void()> Click;
};

// The toolkit's halves of a label and of a push button.
std::unique_ptr<TControlImpl> MakeLabelImpl();
std::unique_ptr<TControlImpl> MakeButtonImpl();
