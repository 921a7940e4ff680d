#pragma once

// The top-level window of a form on Win32, owned by the application window so that the
// program keeps one taskbar entry. It draws its background and the controls that have no
// window of their own, and its client area scrolls: the extents are the right and bottom
// edges of its controls, worked out again whenever one changes, and the system's scroll bar
// of a direction shows only while the extent exceeds the client area. Nothing is moved to make
// room. It keeps the tab order of its controls and gives the focus back to the last focused
// one when it is activated again. Closing it by the title bar only asks, through closeRequest.

#include "fonts.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TWinControl;

class TFormWindow {
public:
    TFormWindow(HWND owner, std::function<void()> closeRequest);
    ~TFormWindow();
    TFormWindow(const TFormWindow&) = delete;
    TFormWindow& operator=(const TFormWindow&) = delete;

    HWND Handle() const { return handle_; }

    // The form window behind a window handle, or null for any other window.
    static TFormWindow* FromHandle(HWND window);

    void SetCaption(const std::string& text);
    // Places the outer frame at its designed place, moved only as far as it takes to lie within
    // the work area of its monitor (StartWithinArea); its size stays as given.
    void SetOuterBounds(int left, int top, int width, int height);
    void SetColor(COLORREF color);
    COLORREF Color() const { return color_; }

    // The window's font, which its controls without a font of their own draw in.
    void SetFont(std::unique_ptr<TWinFont> font);
    const TWinFont& Font() const { return *font_; }

    // Puts a control on the window (making its child window, if it has one) and follows it.
    void AddControl(TWinControl& control);
    void RemoveControl(TWinControl& control);

    // A control's bounds or look changed from before: redraws, moves and rescrolls.
    void ControlChanged(TWinControl& control, const RECT& before);

    // The scrolled distance of the client area.
    POINT ScrollPosition() const { return scroll_; }
    // The extents the scroll bars cover: the largest right and bottom edges of the controls.
    SIZE ScrollExtents() const;

    // The child windows that Tab visits, in order; the first has the focus at the start.
    void SetTabOrder(std::vector<HWND> stops);
    const std::vector<HWND>& TabOrder() const { return tabStops_; }
    HWND ActiveControl() const { return activeControl_; }
    void ControlFocused(HWND control) { activeControl_ = control; }

    // The dialog keys of the window: Tab and Shift+Tab move the focus along the tab order;
    // Enter without Shift, Ctrl or Alt presses the focused button. True when msg was one.
    bool DialogKey(const MSG& msg);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void Paint();
    void UpdateScrollBars();
    void ScrollBy(int bar, WPARAM request);
    void ScrollTo(POINT position);
    void PlaceWindow(const TWinControl& control) const;
    TWinControl* ControlOfWindow(HWND window) const;

    HWND handle_ = nullptr;
    std::function<void()> closeRequest_;
    COLORREF color_;
    HBRUSH brush_ = nullptr;
    std::unique_ptr<TWinFont> font_;
    std::vector<TWinControl*> controls_;
    std::vector<HWND> tabStops_;
    HWND activeControl_ = nullptr;
    POINT scroll_{0, 0};
    bool updatingScrollBars_ = false;
};
