// The failure display on Win32: the text's period rule (lead bytes of the code page included)
// as a table, one failure through the real box (captioned with the application title, one OK
// button, the error icon, owned by the application window, the program's windows disabled
// while it is up and the focus back afterwards), and the start-up failure's "Application
// Error" box with its report and exit code.

#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/failure_text.h"
#include "platform/toolkit/startup_failure.h"
#include "platform/toolkit/win32/application_window.h"
#include "platform/toolkit/win32/control_impl.h"
#include "platform/toolkit/win32/form_window.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// One row of the period rule. Name becomes the suffix of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct TPeriodCase {
    const char* Name;
    std::string Message;
    std::string Shown;
    bool DoubleByteCodePage;
};

class PeriodRule : public testing::TestWithParam<TPeriodCase> {
protected:
    // SetLeadBytes outlasts the test that calls it, so the locale's own set is read back for the
    // tests that follow.
    void TearDown() override { ReadLeadBytesFromLocale(); }
};

TEST_P(PeriodRule, AppendsAPeriodAfterALastCharacterAboveIt)
{
    const TPeriodCase& example = GetParam();
    TLeadByteSet leadBytes;
    if (example.DoubleByteCodePage) {
        for (unsigned byte = 0x81; byte <= 0x9F; ++byte)
            leadBytes.set(byte);
    }
    // Set even when the set is empty, so that the single-byte rows do not depend on the code page
    // of the machine.
    SetLeadBytes(leadBytes);
    EXPECT_EQ(FailureDisplayText(example.Message), example.Shown);
}

// The rule compares the last character with "." (0x2E). Space (0x20), "!" (0x21), ")" (0x29) and
// "-" (0x2D) lie below it and leave the text alone, while "/" (0x2F), ":" (0x3A) and "?" (0x3F)
// lie above it and gain a period. The HighByte row needs an unsigned comparison: 0xE9 held in a
// signed char is -23 and would count as below.
INSTANTIATE_TEST_SUITE_P(
    Messages, PeriodRule,
    testing::Values(TPeriodCase{"Letter", "File not found", "File not found.", false},
                    TPeriodCase{"Digit", "Error 5", "Error 5.", false},
                    TPeriodCase{"Period", "Layout broken.", "Layout broken.", false},
                    TPeriodCase{"Empty", "", "", false}, TPeriodCase{"Parenthesis", "(code 5)", "(code 5)", false},
                    TPeriodCase{"Space", "Disk full ", "Disk full ", false},
                    TPeriodCase{"Exclamation", "Stop!", "Stop!", false},
                    TPeriodCase{"Hyphen", "Stop -", "Stop -", false}, TPeriodCase{"Slash", "C:/", "C:/.", false},
                    TPeriodCase{"Colon", "Path:", "Path:.", false}, TPeriodCase{"Question", "Why?", "Why?.", false},
                    TPeriodCase{"HighByte", "Caf\xE9", "Caf\xE9.", false},
                    // A trail byte below "." would leave the text alone; the lead byte decides.
                    TPeriodCase{"DoubleByteWithLowTrailByte", "x\x82\x2C", "x\x82\x2C.", true},
                    TPeriodCase{"SameBytesSingleByteCodePage", "x\x82\x2C", "x\x82\x2C", false}),
    [](const testing::TestParamInfo<TPeriodCase>& info) { return std::string(info.param.Name); });

// Replaces Button1's click handler with one that throws, so a failure leaves a real event handler
// and reaches the box the way it would in the running program.
class FailureBox : public testing::Test {
protected:
    void SetUp() override
    {
        CreateForm1();
        window_ = Form1->Window().Handle();
        ShowActive(window_);
        Form1->Button1->OnClick = [](TObject*) { throw EInOutError("File not found", 2); };
    }

    void TearDown() override { DestroyForm1(); }

    HWND window_ = nullptr;
};

// The box takes its text as UTF-16: letters of any code page come through, here Greek beside
// Cyrillic, which no ANSI code page has together with Georgian.
TEST_F(FailureBox, ShowsAMessageOutsideTheCodePageWhole)
{
    const std::string message = Utf8(L"Σφάλμα: файл ფაილი");
    Form1->Button1->OnClick = [&](TObject*) { throw Exception(message); };
    TDialogWatcher watcher;
    SendMessageW(WinControlOf(*Form1->Button1).Handle, BM_CLICK, 0, 0);
    watcher.Finish();

    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.Dialog().Text, message + ".");
}

TEST_F(FailureBox, ShowsTheMessageOverTheDisabledWindowsAndGivesTheFocusBack)
{
    // The button needs the focus before the click, or the last check would have nothing to compare
    // the restored focus with.
    SetFocus(WinControlOf(*Form1->Button1).Handle);
    ProcessPendingMessages();
    TDialogWatcher watcher;
    // SendMessageA returns only when the click has been handled, box included, so the watcher has
    // to be running before this line.
    SendMessageA(WinControlOf(*Form1->Button1).Handle, BM_CLICK, 0, 0);
    watcher.Finish();

    ASSERT_TRUE(watcher.Seen());
    const TSeenDialog& box = watcher.Dialog();
    EXPECT_EQ(box.Text, "File not found.");
    EXPECT_EQ(box.Title, Application->Title());
    EXPECT_EQ(box.Owner, ApplicationWindowHandle());
    EXPECT_TRUE(box.HasErrorIcon);
    EXPECT_EQ(box.Buttons, 1);
    // This value was recorded while the box was up; the two checks below ask for the state after
    // it closed.
    EXPECT_FALSE(box.MainFormEnabled);
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_TRUE(IsWindowEnabled(ApplicationWindowHandle()));
    EXPECT_EQ(GetFocus(), WinControlOf(*Form1->Button1).Handle);
}

// ClassName and MessageLine are pasted into a regular expression as they stand, so special
// characters in them must be escaped in the table, as in "\\(code 5\\)\\.".
struct TReportCase {
    const char* Name;
    std::function<void()> Fail;
    const char* ClassName;
    const char* MessageLine;
};

class StartupFailure : public testing::TestWithParam<TReportCase> {};

TEST_P(StartupFailure, ShowsTheReportInAnApplicationErrorBoxAndGivesExitCode1)
{
    const TReportCase& example = GetParam();
    TDialogWatcher watcher;
    int exitCode = 0;
    try {
        example.Fail();
    } catch (...) {
        // The call has to stay inside the catch block: only an address is passed, so the failure
        // itself is the exception being handled. Which address it is does not matter here, as the
        // pattern accepts 16 hexadecimal digits of whatever value.
        exitCode = ReportStartupFailure(reinterpret_cast<const void*>(&ReportStartupFailure));
    }
    watcher.Finish();

    EXPECT_EQ(exitCode, 1);
    ASSERT_TRUE(watcher.Seen());
    const TSeenDialog& box = watcher.Dialog();
    EXPECT_EQ(box.Title, "Application Error");
    // Unlike the box for a failing click, this one has no owner window.
    EXPECT_EQ(box.Owner, nullptr);
    EXPECT_TRUE(box.HasErrorIcon);
    // The box's static text keeps the report's line breaks.
    const std::regex expected(std::string("Exception ") + example.ClassName +
                              " in module zamena_window_tests\\.exe at [0-9A-F]{16}\\.\\r\\n" + example.MessageLine +
                              "\\r\\n");
    // regex_match has to cover the whole text, so anything extra before or after the report fails.
    // With an empty message the pattern ends in two line breaks in a row.
    EXPECT_TRUE(std::regex_match(box.Text, expected)) << box.Text;
}

// The period rule differs from the one in PeriodRule: "(code 5)" gains a period here but stays as
// it is there. A text that already ends in a period gets no second one, and an empty message stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Failures, StartupFailure,
    testing::Values(
        TReportCase{"FileFailure", [] { throw EInOutError("File not found", 2); }, "EInOutError", "File not found\\."},
        TReportCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "EOutOfMemory", "Out of memory\\."},
        TReportCase{"EndsInAPeriod", [] { throw Exception("Layout broken."); }, "Exception", "Layout broken\\."},
        TReportCase{"EndsInAParenthesis", [] { throw Exception("(code 5)"); }, "Exception", "\\(code 5\\)\\."},
        TReportCase{"Empty", [] { throw Exception(""); }, "Exception", ""}),
    [](const testing::TestParamInfo<TReportCase>& info) { return std::string(info.param.Name); });

}  // namespace
