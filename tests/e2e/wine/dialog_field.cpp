// Hands a path to the file name field of the open-file dialog on the screen and reads the field
// back, for the end-to-end tests under Wine: typed keys do not arrive as typed there on a busy
// machine or with a second keyboard layout, and the field offers no way to select all of it.
// "set HEX" puts the text whose UTF-8 bytes HEX spells (hexadecimal keeps the command line free
// of any code page) into the field; "get" prints the field's text as UTF-8, with no line end.
// The exit code is 0, or 1 when no such dialog is up or it does not answer. It finds the dialog
// by its window class and the field by its control id, never by a title, which follows the
// locale's language. It confirms nothing: the test presses the dialog's keys itself.
#include "utf8_text.h"

#include <windows.h>

#include <dlgs.h>

#include <cstdio>
#include <string>

namespace {

// The Explorer-style dialog keeps the name in a combo box, the older one in an edit control.
HWND FileNameField(HWND dialog)
{
    HWND field = GetDlgItem(dialog, cmb13);
    return field != nullptr ? field : GetDlgItem(dialog, edt1);
}

BOOL CALLBACK FindFileDialog(HWND window, LPARAM found)
{
    wchar_t className[16] = {};
    if (!IsWindowVisible(window) || GetClassNameW(window, className, 16) == 0 || std::wstring(className) != L"#32770" ||
        FileNameField(window) == nullptr)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "get" && argc == 2) && !(mode == "set" && argc == 3)) {
        std::fputs("usage: e2e_dialog_field get | set HEX\n", stderr);
        return 2;
    }
    HWND dialog = nullptr;
    EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) {
        std::fputs("no open-file dialog is up\n", stderr);
        return 1;
    }
    // The field belongs to another process: its text goes and comes through WM_SETTEXT and
    // WM_GETTEXT, which the system carries across; GetWindowText would give only the stored caption.
    DWORD_PTR result = 0;
    if (mode == "set") {
        std::wstring text = FromUtf8(FromHex(argv[2]));
        if (SendMessageTimeoutW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                SMTO_ABORTIFHUNG, 5000, &result) == 0 ||
            result == 0) {
            std::fputs("the dialog did not take the text\n", stderr);
            return 1;
        }
        return 0;
    }
    wchar_t text[4096] = {};
    if (SendMessageTimeoutW(FileNameField(dialog), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                            5000, &result) == 0) {
        std::fputs("the dialog did not answer\n", stderr);
        return 1;
    }
    const std::string utf8 = ToUtf8(std::wstring(text, result));
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return 0;
}
