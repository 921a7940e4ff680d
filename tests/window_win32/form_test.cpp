// The main window as its stored layout builds it on Win32: the window's caption, place, owner
// and visibility, every control's class, bounds, font and colour, the creation order, the tab
// order with the keys that move the focus and press buttons, and which handler each button
// runs, through the system's own open dialog and failure box. The captions are checked as the
// system holds them (UTF-16) and by the size their characters take, so that a code page without
// Cyrillic letters shows up as wrong text; the test command runs the layout's cases in several.

#include "window_test_support.h"

#include "app/unit1.h"
#include "conversion/conversion_state.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/win32/application_window.h"
#include "platform/toolkit/win32/control_impl.h"
#include "platform/toolkit/win32/form_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The size of a caption on one line in that face and height, measured here apart from the
// toolkit; an empty caption measures as one space.
// The size the caption takes in that font, measured from its characters themselves: whatever
// character set the font the system finds has, the label must show those characters.
SIZE FittedSize(const std::wstring& caption, const char* face, int height)
{
    // A negative height asks for the height of the characters without the internal leading, so -24
    // means 24 pixels, which is 18 points at 96 pixels per inch (18 * 96 / 72).
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    const std::wstring text = caption.empty() ? L" " : caption;
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The font must leave the device context before DeleteObject, since a font still selected
    // cannot be deleted properly.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return size;
}

LOGFONTA FontOfWindow(HWND window)
{
    LOGFONTA font{};
    // A control that was never given a font answers WM_GETFONT with null; the structure then stays
    // zeroed, and a height of 0 fails the comparison with -11.
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// Each test gets a newly built form, still hidden, and its window handle in window_. Tests that
// need the focus or a dialog call ShowActive first.
class Form1Layout : public testing::Test {
protected:
    void SetUp() override
    {
        // The chosen name is a global that outlives the form, so a name left by one test would
        // otherwise reach the next.
        ChosenFileName.clear();
        CreateForm1();
        // A fatal failure here makes the framework skip the test body, so no test runs with a null
        // Form1; TearDown still runs.
        ASSERT_NE(Form1, nullptr);
        window_ = Form1->Window().Handle();
    }

    void TearDown() override { DestroyForm1(); }

    HWND window_ = nullptr;
};

// At its designed place, unless its right edge would lie past the work area's (a screen under
// 1286 pixels wide, as the test display's 1280): then moved left only as far as that takes.
TEST_F(Form1Layout, WindowIsCreatedHiddenAtItsStoredPlaceOwnedByTheApplicationWindow)
{
    EXPECT_FALSE(IsWindowVisible(window_));
    EXPECT_EQ(TextOfWindow(window_), L"Form1");
    EXPECT_EQ(GetWindow(window_, GW_OWNER), ApplicationWindowHandle());
    RECT outer;
    GetWindowRect(window_, &outer);
    RECT area;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    ASSERT_GE(area.bottom, 122 + 183);
    if (area.right >= 778 + 508) {
        EXPECT_EQ(outer.left, 778);
    } else {
        EXPECT_EQ(outer.right, area.right);
    }
    EXPECT_EQ(outer.top, 122);
    EXPECT_EQ(outer.right - outer.left, 508);
    EXPECT_EQ(outer.bottom - outer.top, 183);
    EXPECT_EQ(Form1->Window().Font().Height(), -11);
    EXPECT_EQ(Form1->Window().Color(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Application->MainForm(), Form1);
}

TEST_F(Form1Layout, ChildrenAreMadeInTheStoredOrder)
{
    std::vector<std::string> names;
    for (const TComponent* component : Form1->Components())
        names.push_back(component->Name());
    // Whole vectors are compared, so a missing or extra component fails as well as a swapped pair;
    // the dialog counts too, although it is no visible control.
    EXPECT_EQ(names, (std::vector<std::string>{"Label1", "Label2", "Button2", "Button1", "OpenDialog1"}));
}

// There is no width or height here: a label takes its size from its caption, so the test works out
// both with FittedSize.
struct TLabelCase {
    const char* Name;
    int Left;
    int Top;
    const wchar_t* Caption;
    COLORREF Color;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class LabelLayout : public Form1Layout, public testing::WithParamInterface<TLabelCase> {};

TEST_P(LabelLayout, SitsAtItsCornerFittedToItsCaptionInItsOwnFontAndColour)
{
    const TLabelCase& expected = GetParam();
    auto* label = dynamic_cast<TLabel*>(Form1->FindComponent(expected.Name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), Utf8(expected.Caption));
    EXPECT_EQ(label->Left(), expected.Left);
    EXPECT_EQ(label->Top(), expected.Top);
    const SIZE fitted = FittedSize(expected.Caption, "MS Sans Serif", -24);
    EXPECT_EQ(label->Width(), fitted.cx);
    EXPECT_EQ(label->Height(), fitted.cy);
    const TWinControl& impl = WinControlOf(*label);
    EXPECT_EQ(impl.Handle, nullptr);  // drawn by the form
    ASSERT_NE(impl.Font(), nullptr);
    EXPECT_EQ(impl.Font()->Height(), -24);
    EXPECT_EQ(impl.Font()->Color(), expected.Color);
}

INSTANTIATE_TEST_SUITE_P(Form1, LabelLayout,
                         testing::Values(TLabelCase{"Label1", 96, 16, L" ", RGB(0, 0, 255)},
                                         TLabelCase{"Label2", 8, 16, L"Файло:", RGB(255, 0, 0)}));

struct TButtonCase {
    const char* Name;
    // Right and bottom hold the width and the height, not edges: {64, 72, 193, 57} is a button
    // that ends at x = 257 and y = 129.
    RECT Bounds;
    const wchar_t* Caption;
};

class ButtonLayout : public Form1Layout, public testing::WithParamInterface<TButtonCase> {};

TEST_P(ButtonLayout, IsASystemPushButtonAtItsStoredBoundsInTheWindowsFont)
{
    const TButtonCase& expected = GetParam();
    auto* button = dynamic_cast<TButton*>(Form1->FindComponent(expected.Name));
    ASSERT_NE(button, nullptr);
    HWND handle = WinControlOf(*button).Handle;
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetParent(handle), window_);
    char className[16] = {};
    GetClassNameA(handle, className, sizeof className);
    EXPECT_STREQ(className, "Button");
    EXPECT_TRUE(GetWindowLongA(handle, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(TextOfWindow(handle), expected.Caption);
    RECT bounds;
    GetWindowRect(handle, &bounds);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ(bounds.left, expected.Bounds.left);
    EXPECT_EQ(bounds.top, expected.Bounds.top);
    EXPECT_EQ(bounds.right - bounds.left, expected.Bounds.right);
    EXPECT_EQ(bounds.bottom - bounds.top, expected.Bounds.bottom);
    const LOGFONTA font = FontOfWindow(handle);
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
}

INSTANTIATE_TEST_SUITE_P(Form1, ButtonLayout,
                         testing::Values(TButtonCase{"Button2", {64, 72, 193, 57}, L"Выбор файла"},
                                         TButtonCase{"Button1", {264, 72, 193, 57}, L"Заменить"}));

TEST_F(Form1Layout, TabOrderIsButton2ThenButton1AndButton2HasTheFocusAtTheStart)
{
    ASSERT_EQ(Form1->Window().TabOrder(),
              (std::vector<HWND>{WinControlOf(*Form1->Button2).Handle, WinControlOf(*Form1->Button1).Handle}));
    // A hidden, inactive window does not hold the keyboard focus, so the form is shown and
    // activated before GetFocus is asked.
    ShowActive(window_);
    EXPECT_EQ(GetFocus(), WinControlOf(*Form1->Button2).Handle);
}

struct TKeyStep {
    WORD Key;
    int Modifiers;
};

// FocusedAfter names the button expected to have both the focus and the default look once all keys
// are sent; the click counts are totals over the whole sequence.
struct TKeyboardCase {
    const char* Name;
    std::vector<TKeyStep> Keys;
    const char* FocusedAfter;
    int Button2Clicks;
    int Button1Clicks;
};

class Keyboard : public Form1Layout, public testing::WithParamInterface<TKeyboardCase> {};

TEST_P(Keyboard, MovesTheFocusAndPressesTheFocusedButtonDrawnAsDefault)
{
    const TKeyboardCase& expected = GetParam();
    int clicks2 = 0;
    int clicks1 = 0;
    // Replacing the form's handlers keeps a key press from opening the file dialog or starting a
    // conversion. The lambdas hold references to this body's counters, so no click may come after
    // it returns.
    Form1->Button2->OnClick = [&](TObject*) { ++clicks2; };
    Form1->Button1->OnClick = [&](TObject*) { ++clicks1; };
    ShowActive(window_);
    for (const TKeyStep& step : expected.Keys)
        PressKey(step.Key, step.Modifiers);

    auto* focused = dynamic_cast<TButton*>(Form1->FindComponent(expected.FocusedAfter));
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(GetFocus(), WinControlOf(*focused).Handle);
    EXPECT_EQ(clicks2, expected.Button2Clicks);
    EXPECT_EQ(clicks1, expected.Button1Clicks);
    // The focused button, and only it, is drawn as the default button.
    for (TButton* button : {Form1->Button2, Form1->Button1}) {
        // The button's type is a number in the low four bits of the style, beside flags such as
        // WS_TABSTOP, so it is masked out and compared whole.
        const bool drawnAsDefault =
            (GetWindowLongA(WinControlOf(*button).Handle, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
        EXPECT_EQ(drawnAsDefault, button == focused) << button->Name();
    }
}

// With only two buttons the order wraps at once: Shift+Tab from Button2 lands on Button1, as Tab
// does. In TabThenEnter the focus moves first, so Enter counts for Button1 and Button2 stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Form1, Keyboard,
    testing::Values(TKeyboardCase{"FocusAtStart", {}, "Button2", 0, 0},
                    TKeyboardCase{"EnterPressesIt", {{VK_RETURN, kNoModifier}}, "Button2", 1, 0},
                    TKeyboardCase{"SpacePressesIt", {{VK_SPACE, kNoModifier}}, "Button2", 1, 0},
                    TKeyboardCase{"TabMovesOn", {{VK_TAB, kNoModifier}}, "Button1", 0, 0},
                    TKeyboardCase{"TabThenEnter", {{VK_TAB, kNoModifier}, {VK_RETURN, kNoModifier}}, "Button1", 0, 1},
                    TKeyboardCase{"TabThenSpace", {{VK_TAB, kNoModifier}, {VK_SPACE, kNoModifier}}, "Button1", 0, 1},
                    TKeyboardCase{"TabTwiceComesBack", {{VK_TAB, kNoModifier}, {VK_TAB, kNoModifier}}, "Button2", 0, 0},
                    TKeyboardCase{"ShiftTabGoesBack", {{VK_TAB, kShift}}, "Button1", 0, 0},
                    TKeyboardCase{"EscPressesNothing", {{VK_ESCAPE, kNoModifier}}, "Button2", 0, 0},
                    TKeyboardCase{"ShiftEnterPressesNothing", {{VK_RETURN, kShift}}, "Button2", 0, 0},
                    TKeyboardCase{"CtrlEnterPressesNothing", {{VK_RETURN, kCtrl}}, "Button2", 0, 0},
                    TKeyboardCase{"AltEnterPressesNothing", {{VK_RETURN, kAlt}}, "Button2", 0, 0}),
    [](const testing::TestParamInfo<TKeyboardCase>& info) { return std::string(info.param.Name); });

TEST_F(Form1Layout, Button2RunsTheOpenDialogAndShowsAndKeepsTheChosenName)
{
    ShowActive(window_);
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    // GetTempPathA ends its path with a backslash, so the name is simply appended. The ampersand,
    // which label text often treats as a shortcut mark, must come through unchanged.
    const std::string chosen = std::string(folder) + "zamena chosen & named.txt";
    // The watcher has to exist before the click: SendMessageA does not return until the handler
    // has, and the handler waits in the modal dialog.
    TDialogWatcher watcher([&](HWND dialog) { ConfirmFileName(dialog, chosen); });
    SendMessageA(WinControlOf(*Form1->Button2).Handle, BM_CLICK, 0, 0);
    watcher.Finish();

    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.Dialog().Owner, ApplicationWindowHandle());
    EXPECT_FALSE(watcher.Dialog().MainFormEnabled);  // the program's windows wait
    // By now the dialog has closed, so the form must accept input again.
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_EQ(Form1->Label1->Caption(), chosen);
    EXPECT_EQ(ChosenFileName, chosen);
    EXPECT_EQ(Form1->OpenDialog1->FileName, chosen);
}

// Letters that no ANSI code page has (Greek beside Georgian, and a character beyond the 16-bit
// range): the dialog returns them whole, and the label shows them and fits their characters.
TEST_F(Form1Layout, Button2KeepsANameOutsideTheCodePageWhole)
{
    ShowActive(window_);
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring chosen = std::wstring(folder) + L"Αρχείο ფაილი \U0001F600.txt";
    TDialogWatcher watcher([&](HWND dialog) { ConfirmFileName(dialog, Utf8(chosen.c_str())); });
    SendMessageW(WinControlOf(*Form1->Button2).Handle, BM_CLICK, 0, 0);
    watcher.Finish();

    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(ChosenFileName, Utf8(chosen.c_str()));
    EXPECT_EQ(Form1->Label1->Caption(), Utf8(chosen.c_str()));
    const SIZE fitted = FittedSize(chosen, "MS Sans Serif", -24);
    EXPECT_EQ(Form1->Label1->Width(), fitted.cx);
}

TEST_F(Form1Layout, CancellingTheOpenDialogKeepsThePreviousName)
{
    ShowActive(window_);
    // SetUp cleared ChosenFileName, so finding this name there and in the label afterwards shows
    // that the handler copies the dialog's FileName after a cancel too.
    Form1->OpenDialog1->FileName = "C:\\before.txt";
    TDialogWatcher watcher(CancelDialog);
    SendMessageA(WinControlOf(*Form1->Button2).Handle, BM_CLICK, 0, 0);
    watcher.Finish();

    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(Form1->Label1->Caption(), "C:\\before.txt");
    EXPECT_EQ(ChosenFileName, "C:\\before.txt");
}

TEST_F(Form1Layout, Button1ConvertsTheChosenFileAndAFailureShowsInTheBox)
{
    ShowActive(window_);
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    // The name is set directly, without the dialog, because the conversion takes its input from
    // this global; no such file is expected there, which brings up the failure box.
    ChosenFileName = std::string(folder) + "zamena-no-such-file.txt";
    TDialogWatcher watcher;
    SendMessageA(WinControlOf(*Form1->Button1).Handle, BM_CLICK, 0, 0);
    watcher.Finish();

    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.Dialog().Text, "File not found.");
    // Comparing with the application's own title keeps the test valid whatever that title is.
    EXPECT_EQ(watcher.Dialog().Title, Application->Title());
    EXPECT_TRUE(IsWindowVisible(window_));  // the window stays open for another try
    EXPECT_TRUE(IsWindowEnabled(window_));
}

}  // namespace
