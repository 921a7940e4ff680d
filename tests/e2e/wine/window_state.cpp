// Prints what the system holds of the program's main window, for the end-to-end tests under
// Wine: "window_state TITLE" finds the visible top-level window of that title (ASCII) and prints
// its outer rectangle in screen pixels ("rect LEFT TOP RIGHT BOTTOM"), the work area of its
// monitor ("work LEFT TOP RIGHT BOTTOM") and then its own text and each child window's text as the
// system holds them (UTF-16), as UTF-8, one a line ("text ..."). The exit code is 0, or 1 when no
// such window is up or it does not answer. The texts come through WM_GETTEXT, which the system
// carries across processes; an X window shows none of them.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool PrintText(HWND window)
{
    wchar_t text[4096] = {};
    DWORD_PTR length = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                            &length) == 0)
        return false;
    std::printf("text %s\n", ToUtf8(std::wstring(text, length)).c_str());
    return true;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM answered)
{
    if (!PrintText(child))
        *reinterpret_cast<bool*>(answered) = false;
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: e2e_window_state TITLE\n", stderr);
        return 2;
    }
    // Rectangles in the screen's own pixels, as the program, which is aware of the density, has them.
    SetProcessDPIAware();
    HWND window = FindWindowA(nullptr, argv[1]);
    RECT outer;
    if (window == nullptr || !IsWindowVisible(window) || !GetWindowRect(window, &outer)) {
        std::fprintf(stderr, "no window '%s' is up\n", argv[1]);
        return 1;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    std::printf("rect %ld %ld %ld %ld\n", outer.left, outer.top, outer.right, outer.bottom);
    std::printf("work %ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
    bool answered = PrintText(window);
    EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(&answered));
    if (!answered) {
        std::fputs("the window did not answer\n", stderr);
        return 1;
    }
    return 0;
}
