#include "platform/toolkit/open_dialog.h"

#include "application_window.h"
#include "disabled_windows.h"
#include "system_text.h"

#include <commdlg.h>

namespace {

// The name buffer of the dialog, the terminating NUL included: room for the longest path the
// system has (32767 characters), so that no name the dialog returns is cut or refused.
constexpr std::size_t kNameBuffer = 32768;

// The dialog's hook: it brings the dialog up at the centre of the screen's work area, where
// the user looks, and leaves every other message to the dialog.
UINT_PTR CALLBACK DialogHook(HWND hookWindow, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    HWND dialog = GetParent(hookWindow);
    RECT bounds;
    RECT area;
    if (dialog && GetWindowRect(dialog, &bounds) && SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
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
    std::wstring name = WideFromText(FileName);
    name.resize(kNameBuffer - 1);  // NULs behind the pre-filled name; a longer one is cut
    name.push_back(L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ApplicationWindowHandle();
    dialog.hInstance = GetModuleHandleW(nullptr);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    dialog.lpfnHook = DialogHook;

    bool confirmed = false;
    {
        const TDisabledWindows disabled;
        confirmed = GetOpenFileNameW(&dialog) != FALSE;
    }
    if (confirmed)
        FileName = TextFromWide(name.c_str());
    return confirmed;
}
