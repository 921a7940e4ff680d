// Stored layouts that stop the start: a layout that the reader refuses (what it refuses is
// tests/layout's table), one naming a handler the form does not publish, or one without a
// component the form binds fails the form's creation with an Exception naming the layout and
// the spot, and leaves no window and no component behind. A layout that is not among the
// program's resources, or a resource that is not JSON, fails the same way.

#include "window_test_support.h"

#include "platform/exceptions/exceptions.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/win32/control_impl.h"

#include <gtest/gtest.h>

namespace {

// A probe layout whose only child is the button the probe binds, with the child's JSON
// properties as given.
std::string ProbeLayout(const std::string& children)
{
    return R"({"Name": "Probe", "Class": "TProbe", "Left": 10, "Top": 10, "Width": 200, "Height": 100,
        "Caption": "Probe", "Color": "clBtnFace",
        "Font": {"Charset": "DEFAULT_CHARSET", "Color": "clWindowText", "Height": -11, "Name": "MS Sans Serif",
                 "Style": []},
        "PixelsPerInch": 96, "TextHeight": 13, "Children": [)" +
           children + "]}";
}

const std::string kButton1 = R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8, "Width": 75,
    "Height": 25, "Caption": "OK", "TabOrder": 0, "OnClick": "ProbeClick"})";

std::string gResourceName;
std::string gLayoutText;  // when not empty, built from this instead of the resource

class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* Owner) : TForm(Owner)
    {
        PublishHandler("ProbeClick", &TProbeForm::ProbeClick);
        if (gLayoutText.empty())
            LoadLayout(gResourceName);
        else
            LoadLayoutText(gResourceName, gLayoutText);
        BindComponent(Button1, "Button1");
    }

    void ProbeClick(TObject*) { ++Clicks; }

    TButton* Button1 = nullptr;
    int Clicks = 0;
};

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int WindowsOfThisThread()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct TLayoutCase {
    const char* Name;
    const char* Resource;
    std::string Text;     // empty: the resource as it stands
    const char* Failure;  // empty: builds
};

class BrokenLayout : public testing::TestWithParam<TLayoutCase> {};

TEST_P(BrokenLayout, FailsTheCreationNamingTheSpotAndLeavesNothingBehind)
{
    const TLayoutCase& example = GetParam();
    gResourceName = example.Resource;
    gLayoutText = example.Text;
    const int windowsBefore = WindowsOfThisThread();
    const auto componentsBefore = Application->Components().size();
    TProbeForm* probe = nullptr;
    std::string message;
    try {
        Application->CreateForm(probe);
    } catch (const Exception& failure) {
        message = failure.Message();
    }

    if (std::string(example.Failure).empty()) {
        ASSERT_NE(probe, nullptr) << message;
        ASSERT_NE(probe->Button1, nullptr);
        SendMessageA(WinControlOf(*probe->Button1).Handle, BM_CLICK, 0, 0);
        EXPECT_EQ(probe->Clicks, 1);  // the handler the layout names is bound
        delete probe;
        return;
    }
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(message.rfind("The layout " + std::string(example.Resource) + " is not usable: ", 0) == 0 ||
                  message.rfind("The layout of Probe", 0) == 0,
              true)
        << message;
    EXPECT_NE(message.find(example.Failure), std::string::npos) << message;
    EXPECT_EQ(Application->Components().size(), componentsBefore);
    EXPECT_EQ(WindowsOfThisThread(), windowsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BrokenLayout,
    testing::Values(TLayoutCase{"GoodResourceBuilds", "good", "", ""},
                    TLayoutCase{"GoodTextBuilds", "probe", ProbeLayout(kButton1), ""},
                    TLayoutCase{"UnknownClass", "probe",
                                ProbeLayout(kButton1 + R"(, {"Name": "Edit1", "Class": "TEdit", "Left": 8, "Top": 40,
                        "Width": 75, "Height": 21})"),
                                "Edit1 is of the unknown class TEdit"},
                    TLayoutCase{"UnknownHandler", "probe",
                                ProbeLayout(R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8, "Width": 75,
                        "Height": 25, "OnClick": "Button9Click"})"),
                                "Button1.OnClick names Button9Click, which Probe does not publish"},
                    TLayoutCase{"NoComponentToBind", "probe",
                                ProbeLayout(R"({"Name": "Button2", "Class": "TButton", "Left": 8, "Top": 8, "Width": 75,
                        "Height": 25})"),
                                "has no component Button1 of the expected class"},
                    TLayoutCase{"ComponentOfAnotherClassToBind", "probe",
                                ProbeLayout(R"({"Name": "Button1", "Class": "TLabel", "Left": 8, "Top": 8, "Width": 75,
                        "Height": 25})"),
                                "has no component Button1 of the expected class"},
                    TLayoutCase{"NotJsonResource", "not_json", "", "is not a JSON object"},
                    TLayoutCase{"NoSuchResource", "missing", "", "is not among the program's resources"}),
    [](const testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.Name); });

}  // namespace
