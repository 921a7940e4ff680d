#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/program_start.h"
#include "platform/toolkit/win32/application_window.h"
#include "platform/toolkit/win32/form_window.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMessageBoxText = 0xFFFF;  // the static control that holds a message box's text
constexpr int kFileNameCombo = 0x47C;    // the name field of the Explorer-style open dialog
constexpr int kFileNameEdit = 0x480;     // the same field in dialogs that have an edit there

// Carries the process id into the enumeration and the dialog found back out; Dialog stays null if
// none matches.
struct TFound {
    DWORD Process;
    HWND Dialog;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    auto* search = reinterpret_cast<TFound*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // A class name too long for the buffer is cut to 15 characters, so it cannot be mistaken for
    // this six-character one.
    if (process == search->Process && IsWindowVisible(window) && std::string(className) == "#32770") {
        search->Dialog = window;
        return FALSE;
    }
    return TRUE;
}

HWND DialogOfThisProcess()
{
    TFound found{GetCurrentProcessId(), nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&found));
    return found.Dialog;
}

// Visits every child and only ever sets the flag to true, so the caller must start it at false.
BOOL CALLBACK FindErrorIcon(HWND window, LPARAM found)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    const bool isIcon =
        std::string(className) == "Static" && (GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    // The system's icons are shared: the error icon has one handle wherever it is loaded.
    if (isIcon && reinterpret_cast<HICON>(SendMessageA(window, STM_GETICON, 0, 0)) ==
                      LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_ERROR)))
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

BOOL CALLBACK CountButton(HWND window, LPARAM count)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "Button" && IsWindowVisible(window))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

// The thread starts last because thread_ is the last member declared: Watch already uses the
// others. The main form's handle is taken here, on the constructing thread, and is null if there
// is no main form yet.
TDialogWatcher::TDialogWatcher(std::function<void(HWND)> act, std::chrono::milliseconds budget)
    : act_(std::move(act)),
      budget_(budget),
      mainForm_(Application && Application->MainForm() ? Application->MainForm()->Window().Handle() : nullptr),
      thread_([this] { Watch(); })
{
}

TDialogWatcher::~TDialogWatcher() { Finish(); }

// Can be called again, as the destructor does: after the first join the thread is no longer
// joinable.
void TDialogWatcher::Finish()
{
    finished_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TDialogWatcher::Watch()
{
    const auto deadline = std::chrono::steady_clock::now() + budget_;
    while (!finished_) {
        HWND dialog = DialogOfThisProcess();
        if (!dialog) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut_ = !seen_;
            CancelDialog(dialog);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        if (!seen_) {
            // A dialog is filled in after it shows; give it a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            dialog_.Title = Utf8(TextOfWindow(dialog).c_str());
            if (HWND text = GetDlgItem(dialog, kMessageBoxText))
                dialog_.Text = Utf8(TextOfWindow(text).c_str());
            dialog_.Owner = GetWindow(dialog, GW_OWNER);
            dialog_.OwnerEnabled = dialog_.Owner && IsWindowEnabled(dialog_.Owner);
            dialog_.MainFormEnabled = mainForm_ && IsWindowEnabled(mainForm_);
            EnumChildWindows(dialog, FindErrorIcon, reinterpret_cast<LPARAM>(&dialog_.HasErrorIcon));
            EnumChildWindows(dialog, CountButton, reinterpret_cast<LPARAM>(&dialog_.Buttons));
            seen_ = true;
        }
        if (act_)
            act_(dialog);
        else
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        // A dialog that was not yet listening misses what it is sent: a second later it is
        // acted on again.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!finished_ && std::chrono::steady_clock::now() < settled)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ConfirmFileName(HWND dialog, const std::string& name)
{
    HWND field = GetDlgItem(dialog, kFileNameCombo);
    if (!field)
        field = GetDlgItem(dialog, kFileNameEdit);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

void CancelDialog(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

void CreateForm1() { Application->CreateForm(Form1); }

void DestroyForm1()
{
    delete Form1;
    // Cleared before the pending messages run, so none of them finds the deleted form through
    // Form1.
    Form1 = nullptr;
    ProcessPendingMessages();
}

void ShowActive(HWND window)
{
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    ProcessPendingMessages();
}

void ExpectButtonsWholeWithoutScrollBars()
{
    HWND window = Form1->Window().Handle();
    ShowActive(window);
    RECT client;
    GetClientRect(window, &client);
    for (TButton* button : {Form1->Button2, Form1->Button1}) {
        EXPECT_LE(button->Left() + button->Width(), client.right) << button->Name();
        EXPECT_LE(button->Top() + button->Height(), client.bottom) << button->Name();
    }
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

void PressKey(WORD key, int modifiers)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    const BYTE saved[3] = {state[VK_SHIFT], state[VK_CONTROL], state[VK_MENU]};
    state[VK_SHIFT] = (modifiers & kShift) ? 0x80 : 0;
    state[VK_CONTROL] = (modifiers & kCtrl) ? 0x80 : 0;
    state[VK_MENU] = (modifiers & kAlt) ? 0x80 : 0;
    // The handlers read the modifiers from this thread's key table, so it must stay changed until
    // the posted messages have been processed.
    SetKeyboardState(state);
    HWND target = GetFocus();
    const UINT down = (modifiers & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = (modifiers & kAlt) ? WM_SYSKEYUP : WM_KEYUP;
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(target, down, key, 1 | scan | ((modifiers & kAlt) ? (1 << 29) : 0));
    // Bits 30 and 31 mark a key that was down and is being released. Scan code 0x1C without Alt
    // gives 0x001C0001 for the press and 0xC01C0001 here.
    PostMessageA(target, up, key, 1 | scan | (1u << 30) | (1u << 31) | ((modifiers & kAlt) ? (1 << 29) : 0));
    ProcessPendingMessages();
    state[VK_SHIFT] = saved[0];
    state[VK_CONTROL] = saved[1];
    state[VK_MENU] = saved[2];
    SetKeyboardState(state);
}

std::wstring TextOfWindow(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string Utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
    return result;
}

std::wstring Wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), length);
    return result;
}

namespace {

// The program's own start block, for a child started with kRunMainWindow.
void StartBlock()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
}

}  // namespace

int main(int argc, char** argv)
{
    // Decided before the test application object and the test framework are set up, so the child
    // has neither.
    if (argc > 1 && std::string(argv[1]) == kRunMainWindow)
        return RunProgram(argc, argv, StartBlock);
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
