// The start-up show request and the end of the program, in a child process started the way a
// desktop starts a program: with the request in its start-up information. 3 opens the main
// window maximized; 7 brings up only the minimized application window, and restoring it shows
// the main window in normal state; any other request shows it normally. Closing the main
// window then ends the process with exit code 0.

#include "window_test_support.h"

#include <gtest/gtest.h>

namespace {

struct TChildWindows {
    DWORD Process;
    HWND Form = nullptr;
    HWND Application = nullptr;
};

BOOL CALLBACK FindChildWindows(HWND window, LPARAM found)
{
    auto* windows = reinterpret_cast<TChildWindows*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != windows->Process)
        return TRUE;
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "TFormWindow")
        windows->Form = window;
    else if (std::string(className) == "TApplication")
        windows->Application = window;
    return TRUE;
}

TChildWindows WindowsOf(DWORD process)
{
    TChildWindows windows{process};
    EnumWindows(FindChildWindows, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Polls for up to ten seconds until done says the child's windows are as awaited.
template <class TDone>
TChildWindows AwaitWindows(DWORD process, TDone done)
{
    TChildWindows windows{process};
    for (int i = 0; i < 500; ++i) {
        windows = WindowsOf(process);
        if (windows.Form && windows.Application && done(windows))
            break;
        Sleep(20);
    }
    Sleep(300);  // let the window settle in the state it came up in
    return WindowsOf(process);
}

struct TShowCase {
    const char* Name;
    WORD Request;
    bool Maximized;
    bool OnlyTheTaskbarEntry;
};

class ShowRequest : public testing::TestWithParam<TShowCase> {};

TEST_P(ShowRequest, OpensTheMainWindowAsAskedAndClosingItEndsWithExitCode0)
{
    const TShowCase& example = GetParam();
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string commandLine = std::string("\"") + program + "\" " + kRunMainWindow;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = example.Request;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));

    TChildWindows windows = AwaitWindows(child.dwProcessId, [](const TChildWindows& up) {
        return IsWindowVisible(up.Form) || IsIconic(up.Application);
    });
    ASSERT_NE(windows.Form, nullptr);
    ASSERT_NE(windows.Application, nullptr);
    EXPECT_EQ(IsWindowVisible(windows.Form) != FALSE, !example.OnlyTheTaskbarEntry);
    EXPECT_EQ(IsIconic(windows.Application) != FALSE, example.OnlyTheTaskbarEntry);
    EXPECT_EQ(IsZoomed(windows.Form) != FALSE, example.Maximized);
    EXPECT_FALSE(IsIconic(windows.Form));
    if (example.OnlyTheTaskbarEntry) {
        PostMessageA(windows.Application, WM_SYSCOMMAND, SC_RESTORE, 0);
        windows = AwaitWindows(child.dwProcessId, [](const TChildWindows& up) { return IsWindowVisible(up.Form); });
        EXPECT_TRUE(IsWindowVisible(windows.Form));
        EXPECT_FALSE(IsIconic(windows.Form));
        EXPECT_FALSE(IsZoomed(windows.Form));
    }

    PostMessageA(windows.Form, WM_CLOSE, 0, 0);
    const DWORD waited = WaitForSingleObject(child.hProcess, 20000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(child.hProcess, 99);
    DWORD exitCode = 99;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, ShowRequest,
                         testing::Values(TShowCase{"Default", SW_SHOWDEFAULT, false, false},
                                         TShowCase{"Normal", SW_SHOWNORMAL, false, false},
                                         TShowCase{"Maximized", SW_SHOWMAXIMIZED, true, false},
                                         TShowCase{"Minimized", SW_SHOWMINIMIZED, false, false},
                                         TShowCase{"MinimizedNotActivated", SW_SHOWMINNOACTIVE, false, true}),
                         [](const testing::TestParamInfo<TShowCase>& info) { return std::string(info.param.Name); });

}  // namespace
