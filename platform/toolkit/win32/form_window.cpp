#include "form_window.h"

#include "application_window.h"
#include "control_impl.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/layout_parts.h"
#include "system_text.h"

#include <algorithm>

namespace {

const wchar_t* const kClassName = L"TFormWindow";
constexpr int kLineStep = 8;  // pixels a scroll bar's arrow moves

ATOM RegisteredClass()
{
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once it knows its form
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = ApplicationIcon();
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kClassName;
        atom = RegisterClassExW(&windowClass);
    }
    return atom;
}

// The high bit of GetKeyState tells that the key is down, as of the message being processed.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool IsShown(const RECT& rect) { return rect.right > rect.left || rect.bottom > rect.top; }

}  // namespace

TFormWindow::TFormWindow(HWND owner, std::function<void()> closeRequest)
    : closeRequest_(std::move(closeRequest)),
      color_(GetSysColor(COLOR_BTNFACE)),
      brush_(CreateSolidBrush(color_)),
      font_(std::make_unique<TWinFont>("MS Sans Serif", -11, GetSysColor(COLOR_WINDOWTEXT)))
{
    handle_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(RegisteredClass())), L"",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TFormWindow::WindowProc));
}

TFormWindow::~TFormWindow()
{
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
    DeleteObject(brush_);
}

TFormWindow* TFormWindow::FromHandle(HWND window)
{
    if (!window || GetClassLongPtrW(window, GCW_ATOM) != RegisteredClass())
        return nullptr;
    return reinterpret_cast<TFormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void TFormWindow::SetCaption(const std::string& text) { SetWindowTextW(handle_, WideFromText(text).c_str()); }

// The monitor is the one the designed place overlaps most, else the primary one; its work area
// leaves out the taskbar.
void TFormWindow::SetOuterBounds(int left, int top, int width, int height)
{
    const RECT designed{left, top, left + width, top + height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&designed, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        const RECT& area = monitor.rcWork;
        left = StartWithinArea(left, width, area.left, area.right - area.left);
        top = StartWithinArea(top, height, area.top, area.bottom - area.top);
    }
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormWindow::SetColor(COLORREF color)
{
    // color_ and brush_ change together, as the brush paints both the background and what lies
    // behind the buttons.
    color_ = color;
    DeleteObject(brush_);
    brush_ = CreateSolidBrush(color_);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TFormWindow::SetFont(std::unique_ptr<TWinFont> font)
{
    font_ = std::move(font);
    // The old font has just been freed, so controls that draw in the window's font must take the
    // new one; those with their own are unaffected.
    for (TWinControl* control : controls_) {
        if (!control->OwnFont)
            control->FontChanged();
    }
    InvalidateRect(handle_, nullptr, TRUE);
}

void TFormWindow::AddControl(TWinControl& control)
{
    // Form is set before the handle and font steps, since a label's FontChanged measures its text
    // and reports the new size through Form.
    control.Form = this;
    controls_.push_back(&control);
    control.CreateHandle(handle_);
    control.FontChanged();
    // The empty rectangle says that the control covered nothing before.
    ControlChanged(control, RECT{0, 0, 0, 0});
}

void TFormWindow::RemoveControl(TWinControl& control)
{
    std::erase(controls_, &control);
    // Tab stops and the active control are known only by handle, so this must run while
    // control.Handle still has its value.
    if (control.Handle) {
        std::erase(tabStops_, control.Handle);
        if (activeControl_ == control.Handle)
            activeControl_ = nullptr;
    }
    control.Form = nullptr;
    UpdateScrollBars();
    InvalidateRect(handle_, nullptr, TRUE);
}

void TFormWindow::ControlChanged(TWinControl& control, const RECT& before)
{
    if (control.Handle) {
        PlaceWindow(control);
    } else {
        // The form draws it: what it covered before and what it covers now are drawn again.
        RECT old = before;
        // A control at X 100 in a form scrolled by 30 lies at 70 in the client area, which is what
        // InvalidateRect expects.
        OffsetRect(&old, -scroll_.x, -scroll_.y);
        if (IsShown(old))
            InvalidateRect(handle_, &old, TRUE);
        RECT now{control.X - scroll_.x, control.Y - scroll_.y, control.X - scroll_.x + control.CX,
                 control.Y - scroll_.y + control.CY};
        InvalidateRect(handle_, &now, TRUE);
    }
    UpdateScrollBars();
}

SIZE TFormWindow::ScrollExtents() const
{
    // Starting from zero means that a form without controls, or with controls wholly above or left
    // of the origin, has no extent there.
    SIZE extents{0, 0};
    for (const TWinControl* control : controls_) {
        extents.cx = std::max<LONG>(extents.cx, control->X + control->CX);
        extents.cy = std::max<LONG>(extents.cy, control->Y + control->CY);
    }
    return extents;
}

void TFormWindow::SetTabOrder(std::vector<HWND> stops)
{
    tabStops_ = std::move(stops);
    // This only records the first stop; the focus itself moves when the window is activated or
    // receives the focus.
    activeControl_ = tabStops_.empty() ? nullptr : tabStops_.front();
}

bool TFormWindow::DialogKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN)
        return false;
    if (msg.wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        // Without tab stops Tab is still reported as handled, so it goes no further.
        if (tabStops_.empty())
            return true;
        const auto found = std::find(tabStops_.begin(), tabStops_.end(), GetFocus());
        const std::size_t count = tabStops_.size();
        // When the focus is on none of the stops, Tab and Shift+Tab both go to the first.
        std::size_t next = 0;
        if (found != tabStops_.end()) {
            const std::size_t at = static_cast<std::size_t>(found - tabStops_.begin());
            // Adding count keeps the unsigned index from dropping below zero: with 3 stops,
            // Shift+Tab from 0 gives (0 + 3 - 1) % 3 = 2, and Tab from 2 gives 0.
            next = KeyDown(VK_SHIFT) ? (at + count - 1) % count : (at + 1) % count;
        }
        SetFocus(tabStops_[next]);
        return true;
    }
    if (msg.wParam == VK_RETURN && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        TWinControl* focused = ControlOfWindow(GetFocus());
        // Enter on anything that has no click action is left to the caller.
        if (!focused || !focused->Click)
            return false;
        focused->Click();
        return true;
    }
    return false;
}

LRESULT CALLBACK TFormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TFormWindow* form = FromHandle(window);
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // The system's code that called this cannot carry exceptions.
    try {
        return form->Handle(message, wParam, lParam);
    } catch (...) {
        if (Application)
            Application->HandleException();
        return 0;
    }
}

LRESULT TFormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(handle_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush_);
        return 1;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(brush_);
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam) {
            TWinControl* control = ControlOfWindow(reinterpret_cast<HWND>(lParam));
            if (control && control->Click)
                control->Click();
            return 0;
        }
        break;
    case WM_SIZE:
        UpdateScrollBars();
        break;
    case WM_HSCROLL:
        ScrollBy(SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        ScrollBy(SB_VERT, wParam);
        return 0;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it, not to the window itself.
        if (LOWORD(wParam) != WA_INACTIVE && activeControl_ && IsWindow(activeControl_)) {
            SetFocus(activeControl_);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (activeControl_ && IsWindow(activeControl_))
            SetFocus(activeControl_);
        return 0;
    case WM_CLOSE:
        closeRequest_();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && IsMainFormWindow(handle_)) {
            MinimizeApplication();
            return 0;
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TFormWindow::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(handle_, &paint);
    // Controls are drawn in the order they were added, so a later one covers an earlier one; those
    // with a window paint themselves.
    for (const TWinControl* control : controls_) {
        if (!control->Handle)
            control->Paint(dc, -scroll_.x, -scroll_.y);
    }
    EndPaint(handle_, &paint);
}

void TFormWindow::UpdateScrollBars()
{
    // Showing or hiding one bar resizes the client area, which comes back here; the outer call
    // goes round until the bars agree with the client area they leave.
    if (updatingScrollBars_)
        return;
    updatingScrollBars_ = true;
    const SIZE extents = ScrollExtents();
    // A bar that appears narrows the client area and may call for the other bar, so the page sizes
    // are set again until the area holds still, for three rounds at most.
    for (int round = 0; round < 3; ++round) {
        RECT client;
        GetClientRect(handle_, &client);
        // The range includes its last value, hence extent - 1. An extent of 300 gives 0 to 299: a
        // page of 300 hides the bar, while a page of 200 allows positions up to 299 - 200 + 1 =
        // 100.
        SCROLLINFO horizontal{sizeof(SCROLLINFO),
                              SIF_RANGE | SIF_PAGE,
                              0,
                              std::max<int>(extents.cx - 1, 0),
                              static_cast<UINT>(client.right),
                              0,
                              0};
        SetScrollInfo(handle_, SB_HORZ, &horizontal, TRUE);
        SCROLLINFO vertical{sizeof(SCROLLINFO),
                            SIF_RANGE | SIF_PAGE,
                            0,
                            std::max<int>(extents.cy - 1, 0),
                            static_cast<UINT>(client.bottom),
                            0,
                            0};
        SetScrollInfo(handle_, SB_VERT, &vertical, TRUE);
        RECT after;
        GetClientRect(handle_, &after);
        if (EqualRect(&client, &after))
            break;
    }
    updatingScrollBars_ = false;
    // A larger page can pull the system's position back, from 100 to 50 when the page above grows
    // to 250, so it is read again and the contents follow it.
    SCROLLINFO position{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    POINT scroll{0, 0};
    if (GetScrollInfo(handle_, SB_HORZ, &position))
        scroll.x = position.nPos;
    if (GetScrollInfo(handle_, SB_VERT, &position))
        scroll.y = position.nPos;
    ScrollTo(scroll);
}

void TFormWindow::ScrollBy(int bar, WPARAM request)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(handle_, bar, &info);
    int position = info.nPos;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        position -= kLineStep;
        break;
    case SB_LINEDOWN:
        position += kLineStep;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // nTrackPos is a full 32-bit position, where the message itself carries only 16 bits.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        // This lies beyond the last reachable position; reading the position back below gives the
        // limited value.
        position = info.nMax;
        break;
    default:
        return;
    }
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(handle_, bar, &info, TRUE);
    GetScrollInfo(handle_, bar, &info);  // the system keeps the position within the range
    // Starting from the current scroll keeps the other direction where it is.
    POINT scroll = scroll_;
    (bar == SB_HORZ ? scroll.x : scroll.y) = info.nPos;
    ScrollTo(scroll);
}

void TFormWindow::ScrollTo(POINT position)
{
    // An unchanged position costs no moves and no redraw, which matters as UpdateScrollBars comes
    // here after every change of a control.
    if (position.x == scroll_.x && position.y == scroll_.y)
        return;
    // PlaceWindow reads scroll_, so the new position must be stored before the children are moved.
    scroll_ = position;
    for (const TWinControl* control : controls_) {
        if (control->Handle)
            PlaceWindow(*control);
    }
    InvalidateRect(handle_, nullptr, TRUE);
}

void TFormWindow::PlaceWindow(const TWinControl& control) const
{
    SetWindowPos(control.Handle, nullptr, control.X - scroll_.x, control.Y - scroll_.y, control.CX, control.CY,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TWinControl* TFormWindow::ControlOfWindow(HWND window) const
{
    // Controls without a window have a null handle, so a search for null would wrongly find one of
    // them.
    if (!window)
        return nullptr;
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [window](const TWinControl* control) { return control->Handle == window; });
    return found == controls_.end() ? nullptr : *found;
}
