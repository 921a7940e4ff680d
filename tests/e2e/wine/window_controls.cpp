// Reads and fills the controls of a window on the screen, for the end-to-end tests under Wine:
// an installer's pages are told apart by their texts, and a folder is put into a page's field
// as the open-file dialog's name is (dialog_field.cpp), since typed keys do not arrive as typed
// beside a second keyboard layout. "list TITLE_HEX" prints "ID TEXT" (UTF-8) for every visible
// control of every visible window titled so; "set TITLE_HEX ID TEXT_HEX" puts the text into
// the control ID of such a window. Titles and texts are given as the hexadecimal of their UTF-8
// bytes, which keeps the command line free of any code page. The exit code is 0, or 1 when no
// such window or control is up or it does not answer. It presses nothing.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The window's text as its process holds it: WM_GETTEXT crosses to that process, which
// GetWindowText does not do for a control.
bool TextOf(HWND window, std::wstring& text)
{
    wchar_t buffer[4096] = {};
    DWORD_PTR length = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                            &length) == 0)
        return false;
    text.assign(buffer, length);
    return true;
}

struct TSearch {
    std::wstring Title;
    std::vector<HWND> Found;
};

BOOL CALLBACK FindWindows(HWND window, LPARAM search)
{
    auto* found = reinterpret_cast<TSearch*>(search);
    std::wstring title;
    if (IsWindowVisible(window) && TextOf(window, title) && title == found->Title)
        found->Found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectControls(HWND control, LPARAM controls)
{
    if (IsWindowVisible(control))
        reinterpret_cast<std::vector<HWND>*>(controls)->push_back(control);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "list" && argc == 3) && !(mode == "set" && argc == 5)) {
        std::fputs("usage: e2e_window_controls list TITLE_HEX | set TITLE_HEX ID TEXT_HEX\n", stderr);
        return 2;
    }
    TSearch search{FromUtf8(FromHex(argv[2])), {}};
    EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&search));
    if (search.Found.empty()) {
        std::fputs("no such window is up\n", stderr);
        return 1;
    }
    for (HWND window : search.Found) {
        std::vector<HWND> controls;
        EnumChildWindows(window, CollectControls, reinterpret_cast<LPARAM>(&controls));
        for (HWND control : controls) {
            const int id = GetDlgCtrlID(control);
            if (mode == "list") {
                std::wstring text;
                if (TextOf(control, text))
                    std::printf("%d %s\n", id, ToUtf8(text).c_str());
            } else if (id == std::stoi(argv[3])) {
                const std::wstring text = FromUtf8(FromHex(argv[4]));
                DWORD_PTR result = 0;
                if (SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                        SMTO_ABORTIFHUNG, 5000, &result) == 0 ||
                    result == 0) {
                    std::fputs("the control did not take the text\n", stderr);
                    return 1;
                }
                return 0;
            }
        }
    }
    if (mode == "set") {
        std::fputs("no such control is up\n", stderr);
        return 1;
    }
    return 0;
}
