// Scaling at creation: the stored layout holds for a window font in which "0" is 13 pixels
// high. Where it measures otherwise, every control's edges and its own font's size in points,
// and the window's outer size, are multiplied by measured / 13, rounded to the nearest whole
// number, so that the window looks as designed, only larger or smaller, and shows its buttons
// whole; its place stays. The measured height comes from the test door, as a screen of another
// density would give it; the real font's own measure is checked apart.

#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/win32/control_impl.h"
#include "platform/toolkit/win32/form_window.h"
#include "tests/support/toolkit_test_settings.h"

#include <gtest/gtest.h>

namespace {

struct TScaledControl {
    const char* Name;
    int Left;
    int Top;
    int Width;       // buttons only; labels fit their captions
    int Height;      // buttons only
    int FontHeight;  // labels only: the scaled point size back in pixels at 96 per inch
};

struct TScalingCase {
    const char* Name;
    int Measured;
    SIZE Outer;
    std::vector<TScaledControl> Controls;
};

class Scaling : public testing::TestWithParam<TScalingCase> {
protected:
    void TearDown() override
    {
        DestroyForm1();
        SetTextHeightOverride(0);
    }
};

TEST_P(Scaling, MultipliesEveryControlsEdgesAndFontSizesAndTheWindowsSize)
{
    const TScalingCase& example = GetParam();
    SetTextHeightOverride(example.Measured);
    CreateForm1();
    ASSERT_NE(Form1, nullptr);

    RECT outer;
    GetWindowRect(Form1->Window().Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, example.Outer.cx);
    EXPECT_EQ(outer.bottom - outer.top, example.Outer.cy);
    EXPECT_EQ(outer.top, 122);
    for (const TScaledControl& expected : example.Controls) {
        auto* control = dynamic_cast<TControl*>(Form1->FindComponent(expected.Name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Left(), expected.Left) << expected.Name;
        EXPECT_EQ(control->Top(), expected.Top) << expected.Name;
        if (expected.Width) {
            EXPECT_EQ(control->Width(), expected.Width) << expected.Name;
            EXPECT_EQ(control->Height(), expected.Height) << expected.Name;
        }
        if (expected.FontHeight) {
            ASSERT_TRUE(WinControlOf(*control).OwnFont);
            EXPECT_EQ(WinControlOf(*control).OwnFont->Height(), expected.FontHeight) << expected.Name;
        }
    }
}

// 18 points (24 pixels at 96 per inch) scaled: 18 * 26 / 13 = 36 points, 48 pixels; 18 * 16 /
// 13 = 22.15, so 22 points, 29.3 so 29 pixels; 18 * 10 / 13 = 13.8, so 14 points, 18.7 so 19.
// The window: 508 * 16 / 13 = 625.2, 183 * 16 / 13 = 225.2; 508 * 10 / 13 = 390.8, 183 * 10 / 13
// = 140.8.
INSTANTIATE_TEST_SUITE_P(Heights, Scaling,
                         testing::Values(TScalingCase{"AsDesigned",
                                                      13,
                                                      {508, 183},
                                                      {{"Label2", 8, 16, 0, 0, -24},
                                                       {"Label1", 96, 16, 0, 0, -24},
                                                       {"Button2", 64, 72, 193, 57, 0},
                                                       {"Button1", 264, 72, 193, 57, 0}}},
                                         TScalingCase{"Double",
                                                      26,
                                                      {1016, 366},
                                                      {{"Label2", 16, 32, 0, 0, -48},
                                                       {"Label1", 192, 32, 0, 0, -48},
                                                       {"Button2", 128, 144, 386, 114, 0},
                                                       {"Button1", 528, 144, 386, 114, 0}}},
                                         TScalingCase{"Larger",
                                                      16,
                                                      {625, 225},
                                                      {{"Label2", 10, 20, 0, 0, -29},
                                                       {"Label1", 118, 20, 0, 0, -29},
                                                       {"Button2", 79, 89, 237, 70, 0},
                                                       {"Button1", 325, 89, 237, 70, 0}}},
                                         TScalingCase{"Smaller",
                                                      10,
                                                      {391, 141},
                                                      {{"Label2", 6, 12, 0, 0, -19},
                                                       {"Label1", 74, 12, 0, 0, -19},
                                                       {"Button2", 49, 55, 149, 44, 0},
                                                       {"Button1", 203, 55, 149, 44, 0}}}),
                         [](const testing::TestParamInfo<TScalingCase>& info) { return std::string(info.param.Name); });

// The heights "0" measures at 120, 144 and 192 pixels per inch under Wine, and twice the
// design: the client area the grown window leaves holds the grown buttons with no scroll bar.
class ScaledWindow : public testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        DestroyForm1();
        SetTextHeightOverride(0);
    }
};

TEST_P(ScaledWindow, ShowsItsButtonsWholeWithoutScrollBars)
{
    SetTextHeightOverride(GetParam());
    CreateForm1();
    ASSERT_NE(Form1, nullptr);
    ExpectButtonsWholeWithoutScrollBars();
}

INSTANTIATE_TEST_SUITE_P(Heights, ScaledWindow, testing::Values(16, 20, 25, 26));

TEST(ScrollExtents, AreTheButtonsEdgesUntilThePathLabelReachesPastThem)
{
    CreateForm1();
    ASSERT_NE(Form1, nullptr);
    const SIZE before = Form1->Window().ScrollExtents();
    EXPECT_EQ(before.cx, 457);
    EXPECT_EQ(before.cy, 129);

    ShowActive(Form1->Window().Handle());
    Form1->Label1->SetCaption(std::string(200, 'W'));
    const SIZE after = Form1->Window().ScrollExtents();
    EXPECT_EQ(after.cx, Form1->Label1->Left() + Form1->Label1->Width());
    EXPECT_GT(after.cx, 457);
    EXPECT_TRUE(GetWindowLongA(Form1->Window().Handle(), GWL_STYLE) & WS_HSCROLL);  // the bar is up
    EXPECT_FALSE(GetWindowLongA(Form1->Window().Handle(), GWL_STYLE) & WS_VSCROLL);
    DestroyForm1();
}

}  // namespace
