#pragma once

// What the Windows window tests share: a watcher for the system's modal boxes and dialogs that
// block inside a click, the main window fixture, keys sent as the keyboard would send them, a
// window's text as the system holds it (UTF-16), and the crossing between that and the UTF-8
// the program holds its text in, made by the system's own conversion. Every wait has a time
// budget, so a failing test fails instead of hanging.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// What was seen of a modal box or dialog of the system (window class "#32770").
struct TSeenDialog {
    std::string Title;  // UTF-8
    std::string Text;   // a message box's text, UTF-8; empty for other dialogs
    bool OwnerEnabled = true;
    bool MainFormEnabled = true;
    HWND Owner = nullptr;
    bool HasErrorIcon = false;  // the system's error icon, not just any

    int Buttons = 0;
};

// Watches from a thread of its own for the dialogs of this process that come up while it
// lives: reads the first one, and acts on each (act gets the dialog's window and must close
// it; the default confirms a message box with OK), again a second later should it still be
// up. Once the budget has run out it cancels whatever dialog is up, until Finish: so a test
// whose dialog comes late fails instead of hanging.
class TDialogWatcher {
public:
    explicit TDialogWatcher(std::function<void(HWND dialog)> act = {},
                            std::chrono::milliseconds budget = std::chrono::seconds(60));
    ~TDialogWatcher();
    TDialogWatcher(const TDialogWatcher&) = delete;
    TDialogWatcher& operator=(const TDialogWatcher&) = delete;

    // Call once the call that brought the dialog up has returned: ends the watch and waits
    // for the thread; what it saw is then complete.
    void Finish();

    bool Seen() const { return seen_; }
    bool TimedOut() const { return timedOut_; }
    const TSeenDialog& Dialog() const { return dialog_; }

private:
    void Watch();

    std::function<void(HWND)> act_;
    std::chrono::milliseconds budget_;
    HWND mainForm_;
    TSeenDialog dialog_;
    std::atomic<bool> seen_{false};
    std::atomic<bool> timedOut_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Confirms the open-file dialog with that name (UTF-8) typed into its name field.
void ConfirmFileName(HWND dialog, const std::string& name);

// Cancels a dialog or box.
void CancelDialog(HWND dialog);

// Creates TForm1 into Form1 for a test and destroys it afterwards.
void CreateForm1();
void DestroyForm1();

// Shows the window, activates it and lets the messages of that through.
void ShowActive(HWND window);

// Shows Form1's window and expects its client area to hold both buttons whole, with no scroll
// bar: what a scaled window must still give.
void ExpectButtonsWholeWithoutScrollBars();

// A key pressed and released on the window with the focus, with Shift, Ctrl or Alt held as
// asked, each handled through the event loop as a person's keys would be.
enum TModifier { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
void PressKey(WORD key, int modifiers = kNoModifier);

// Started with this argument, the test program runs the main window as the program does, from
// the start block to the exit code, instead of the tests.
inline constexpr const char* kRunMainWindow = "--run-main-window";

// The text of a window, or a control's caption, as the system holds it.
std::wstring TextOfWindow(HWND window);

// UTF-16 text in UTF-8 and back, through the system's conversion alone.
std::string Utf8(const wchar_t* text);
std::wstring Wide(const std::string& utf8);
