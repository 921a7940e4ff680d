#include "platform/toolkit/open_dialog.h"

#include "application_window.h"
#include "disabled_windows.h"

#include <commdlg.h>

#include <cstring>

namespace {

// The name buffer of the dialog, the terminating NUL included: a chosen path holds at most
// one byte less.
constexpr std::size_t kNameBuffer = 260;

// The dialog's hook: it brings the dialog up at the centre of the screen's work area, where
// the user looks, and leaves every other message to the dialog.
UINT_PTR CALLBACK DialogHook(HWND hookWindow, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    HWND dialog = GetParent(hookWindow);
    RECT bounds;
    RECT area;
    if (dialog && GetWindowRect(dialog, &bounds) && SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        const int width = bounds.right - bounds.left;
        const int height = bounds.bottom - bounds.top;
        SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* Owner) : TComponent(Owner) {}

bool TOpenDialog::Execute()
{
    char name[kNameBuffer] = {};
    std::strncpy(name, FileName.c_str(), kNameBuffer - 1);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ApplicationWindowHandle();
    dialog.hInstance = GetModuleHandleA(nullptr);
    dialog.lpstrFile = name;
    dialog.nMaxFile = kNameBuffer;
    dialog.Flags = OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    dialog.lpfnHook = DialogHook;

    bool confirmed = false;
    {
        const TDisabledWindows disabled;
        confirmed = GetOpenFileNameA(&dialog) != FALSE;
    }
    if (confirmed)
        FileName = name;
    return confirmed;
}
