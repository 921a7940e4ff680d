#include "platform/toolkit/application.h"

#include "application_window.h"
#include "disabled_windows.h"
#include "form_window.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"
#include "platform/toolkit/application_title.h"
#include "platform/toolkit/failure_text.h"
#include "platform/toolkit/show_request.h"
#include "system_text.h"

#include <commctrl.h>

struct TApplicationImpl {
    HWND Window = nullptr;
    HICON Icon = nullptr;
    UINT TaskbarCreated = 0;
    bool Terminated = false;
};

namespace {

const wchar_t* const kClassName = L"TApplication";

TApplicationImpl* gImpl = nullptr;

void ReadLocale()
{
    SetThreadLocale(GetUserDefaultLCID());
    ReadLeadBytesFromLocale();
}

HWND MainFormWindow()
{
    TForm* form = Application ? Application->MainForm() : nullptr;
    return form ? form->Window().Handle() : nullptr;
}

void RestoreApplication()
{
    ShowWindow(ApplicationWindowHandle(), SW_RESTORE);
    ShowOwnedPopups(ApplicationWindowHandle(), TRUE);
    TForm* form = Application ? Application->MainForm() : nullptr;
    if (form && form->WindowState() == wsMinimized) {
        // Started minimized, the main form was never shown: it comes up in normal state.
        form->SetWindowState(wsNormal);
        form->Show();
    }
    if (HWND window = MainFormWindow())
        SetForegroundWindow(window);
}

LRESULT HandleApplicationMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        if (Application && Application->MainForm())
            Application->MainForm()->Close();
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            MinimizeApplication();
            return 0;
        case SC_RESTORE:
            RestoreApplication();
            return 0;
        default:
            break;
        }
        break;
    case WM_ACTIVATE:
        // The application window has no face of its own: activation goes on to the main form.
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND form = MainFormWindow();
            if (form && IsWindowVisible(form) && IsWindowEnabled(form)) {
                SetActiveWindow(form);
                return 0;
            }
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && gImpl)
            gImpl->Terminated = true;
        return 0;
    case WM_SETTINGCHANGE:
        ReadLocale();
        break;
    default:
        if (gImpl && message == gImpl->TaskbarCreated) {
            ReadLocale();
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return HandleApplicationMessage(window, message, wParam, lParam);
    } catch (...) {
        if (Application)
            Application->HandleException();
        return 0;
    }
}

HICON LoadApplicationIcon()
{
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    return icon ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

// A zero-size window at the centre of the screen: the program's taskbar entry, carrying the
// title and the icon, and the owner of its forms and boxes. Its window menu offers neither
// maximize, size nor move.
HWND CreateApplicationWindow(const std::string& title, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ApplicationWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, kClassName, WideFromText(title).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Exception("The application window could not be created (code " + std::to_string(GetLastError()) + ")");
    HMENU menu = GetSystemMenu(window, FALSE);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
    return window;
}

// One step of the event loop: a message taken without waiting, a quit request ending the
// loop, dialog keys to the form they are meant for, everything else translated and dispatched.
// With nothing waiting there is no idle work to do (no hints, no actions); it waits for the
// next message when asked to.
bool HandleOneMessage(bool waitWhenIdle)
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (waitWhenIdle)
            WaitMessage();
        return false;
    }
    if (msg.message == WM_QUIT) {
        if (gImpl)
            gImpl->Terminated = true;
        return true;
    }
    TFormWindow* form = TFormWindow::FromHandle(msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr);
    if (form && IsWindowEnabled(form->Handle()) && form->DialogKey(msg))
        return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace

HWND ApplicationWindowHandle() { return gImpl ? gImpl->Window : nullptr; }

HICON ApplicationIcon() { return gImpl ? gImpl->Icon : LoadApplicationIcon(); }

bool IsMainFormWindow(HWND window) { return window && window == MainFormWindow(); }

void MinimizeApplication()
{
    ShowOwnedPopups(ApplicationWindowHandle(), FALSE);
    ShowWindow(ApplicationWindowHandle(), SW_MINIMIZE);
}

void ProcessPendingMessages()
{
    while (HandleOneMessage(false)) {}
}

TApplication::TApplication(int&, char**) : TComponent(nullptr), impl_(new TApplicationImpl)
{
    // The manifest asks for the common controls of version 6; their window classes, which
    // draw the buttons in the system's visual style, are there once the library has registered
    // them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ReadLocale();
    impl_->Icon = LoadApplicationIcon();
    impl_->TaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    impl_->Window = CreateApplicationWindow(ApplicationTitle(ModuleFileName(nullptr)), impl_->Icon);
    gImpl = impl_.get();
    // The title is what the window holds, as any other program would read it back.
    title_ = WindowText(impl_->Window);
    // Held until the process ends, so that an installer can tell that the program runs and ask
    // to close it before it changes anything.
    CreateMutexW(nullptr, FALSE, (L"Global\\" + WideFromText(title_) + L".running").c_str());
    Application = this;
}

void TApplication::TImplDeleter::operator()(TApplicationImpl* impl) const
{
    gImpl = nullptr;
    DestroyWindow(impl->Window);
    delete impl;
}

void TApplication::ShowMainForm(TForm& mainForm, int showRequest)
{
    if (showRequest == kShowMinimized) {
        // Only the taskbar entry comes up; restoring it shows the main form.
        ShowWindow(impl_->Window, SW_SHOWMINNOACTIVE);
    } else {
        mainForm.Show();
    }
}

void TApplication::RunEventLoop()
{
    while (!impl_->Terminated) {
        try {
            HandleOneMessage(true);
        } catch (...) {
            HandleException();
        }
    }
}

void TApplication::QuitEventLoop() { PostQuitMessage(0); }

void TApplication::ShowException(const Exception& failure)
{
    // A window holding the mouse would keep the box from getting any.
    if (HWND capture = GetCapture())
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
    const std::string text = FailureDisplayText(failure.Message());

    const TDisabledWindows disabled;
    // The box comes up over its owner: on another monitor than the one the user works on, the
    // owner goes there while the box is up.
    RECT home{};
    bool moved = false;
    HWND active = disabled.ActiveWindow();
    if (active && MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST) !=
                      MonitorFromWindow(impl_->Window, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetWindowRect(impl_->Window, &home) &&
            GetMonitorInfoW(MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& area = monitor.rcWork;
            SetWindowPos(impl_->Window, nullptr, (area.left + area.right) / 2, (area.top + area.bottom) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
            moved = true;
        }
    }
    MessageBoxW(impl_->Window, WideFromText(text).c_str(), WideFromText(title_).c_str(), MB_OK | MB_ICONERROR);
    if (moved)
        SetWindowPos(impl_->Window, nullptr, home.left, home.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}
