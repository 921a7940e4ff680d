// The reader of stored layouts: what it makes of a good layout, value by value and in creation
// order, and the table of layouts it refuses, each with the words that name the spot. Building
// a window from the values is the window tests' business.

#include "platform/exceptions/exceptions.h"
#include "platform/toolkit/stored_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A complete font object, spliced in as the form's Font. It keeps to what the refused cases below
// require of a font: DEFAULT_CHARSET, a negative height and an empty Style.
const std::string kFont = R"({"Charset": "DEFAULT_CHARSET", "Color": "clWindowText", "Height": -11,
    "Name": "MS Sans Serif", "Style": []})";

// A layout named Probe with the form's properties and children as given.
std::string Layout(const std::string& children, const std::string& formProperties = "")
{
    // formProperties goes in behind the fixed properties and directly before Children, so a value
    // that is not empty must end with a comma. A case may repeat a key this way: with "Caption": 5
    // the text holds Caption twice, and FormCaptionNotAString expects the later value, 5, to be
    // the one judged. Empty children give an empty list, which is valid.
    return R"({"Name": "Probe", "Class": "TProbe", "Left": 10, "Top": 10, "Width": 200, "Height": 100,
        "Caption": "Probe", "Color": "clBtnFace", "Font": )" +
           kFont + R"(, "PixelsPerInch": 96, "TextHeight": 13, )" + formProperties + R"("Children": [)" + children +
           "]}";
}

// A closed object, unlike Label's text, so that another child can follow it after a comma.
const std::string kButton1 = R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8, "Width": 75,
    "Height": 25, "Caption": "OK", "TabOrder": 0, "OnClick": "ProbeClick"})";

// A label without its closing brace, for cases to add properties to.
std::string Label(const std::string& name = "Label1")
{
    // The text stops after the caption, so whoever uses it must add the closing brace, with or
    // without more properties before it: , "TabOrder": 1} makes a label with a tab order.
    return R"({"Name": ")" + name + R"(", "Class": "TLabel", "Left": 8, "Top": 40, "Width": 20, "Height": 13,
        "Caption": "x")";
}

// Left open as Label returns it; used without a closing brace it would make the whole text bad
// JSON and hide the fault a case is about.
const std::string kLabel1 = Label();

// Label1 with a font of that colour and height, charset and style.
std::string LabelFont(const std::string& color, int height, const std::string& more = "",
                      const std::string& charset = "DEFAULT_CHARSET", const std::string& style = "[]",
                      const std::string& name = "Label1")
{
    // The final "}}" closes the font and then the label, so the result is a whole child. The
    // parameters go in differently: color and charset are put in quotes here, style is raw JSON
    // such as ["fsBold"], and more lands inside the font object behind Style, so it must begin
    // with a comma.
    return Label(name) + R"(, "ParentFont": false, "Font": {"Charset": ")" + charset + R"(", "Color": ")" + color +
           R"(", "Height": )" + std::to_string(height) + R"(, "Name": "MS Sans Serif", "Style": )" + style + more +
           "}}";
}

TEST(StoredLayout, ReadsEveryValueOfTheWindowAndItsChildrenInCreationOrder)
{
    // The children's order in this text is what the indexes 0 to 3 below rely on. The dialog is
    // given a Name and a Class alone, since the reader refuses Left and Caption for that class.
    const TStoredLayout layout =
        ReadStoredLayout("probe", Layout(kButton1 + ", " + LabelFont("clRed", -24) + ", " +
                                         LabelFont("clBlue", -12, "", "DEFAULT_CHARSET", "[]", "Label2") +
                                         R"(, {"Name": "OpenDialog1", "Class": "TOpenDialog"})"));

    EXPECT_EQ(layout.Name, "Probe");
    EXPECT_EQ(layout.Bounds.Left, 10);
    EXPECT_EQ(layout.Bounds.Top, 10);
    EXPECT_EQ(layout.Bounds.Width, 200);
    EXPECT_EQ(layout.Bounds.Height, 100);
    EXPECT_EQ(layout.Caption, "Probe");
    EXPECT_EQ(layout.Color, TLayoutColor::BtnFace);
    // ASSERT rather than EXPECT: it leaves the test when there is no font, and the lines after it
    // dereference the font.
    ASSERT_TRUE(layout.Font);
    EXPECT_EQ(layout.Font->Name, "MS Sans Serif");
    EXPECT_EQ(layout.Font->Height, -11);
    EXPECT_EQ(layout.Font->Color, TLayoutColor::WindowText);
    EXPECT_EQ(layout.TextHeight, 13);

    // Stops the test on a wrong count, because indexing past the end of the children below would
    // be undefined behaviour.
    ASSERT_EQ(layout.Children.size(), 4u);
    const TLayoutChild& button = layout.Children[0];
    EXPECT_EQ(button.Name, "Button1");
    EXPECT_EQ(button.ClassName, "TButton");
    EXPECT_EQ(button.Class, TLayoutClass::Button);
    EXPECT_EQ(button.Bounds.Left, 8);
    EXPECT_EQ(button.Bounds.Top, 8);
    EXPECT_EQ(button.Bounds.Width, 75);
    EXPECT_EQ(button.Bounds.Height, 25);
    EXPECT_EQ(button.Caption, "OK");
    // The form has a font and the button's text has none: the reader leaves the child's font unset
    // instead of filling in the form's.
    EXPECT_FALSE(button.Font);
    EXPECT_EQ(button.TabOrder, 0);
    // The handler is kept as the name in the text; nothing here looks up a function for it.
    EXPECT_EQ(button.OnClick, "ProbeClick");

    const TLayoutChild& red = layout.Children[1];
    EXPECT_EQ(red.Name, "Label1");
    EXPECT_EQ(red.Class, TLayoutClass::Label);
    EXPECT_EQ(red.Bounds.Top, 40);
    EXPECT_EQ(red.Caption, "x");
    ASSERT_TRUE(red.Font);
    EXPECT_EQ(red.Font->Height, -24);
    EXPECT_EQ(red.Font->Color, TLayoutColor::Red);
    // A label can store neither of these, as the cases TabOrderOfALabel and PropertyOfAnotherClass
    // show, so they must come out unset.
    EXPECT_FALSE(red.TabOrder);
    EXPECT_FALSE(red.OnClick);

    // A second label with another colour and height shows that each child keeps its own font: -24
    // and red for the first, -12 and blue here.
    const TLayoutChild& blue = layout.Children[2];
    EXPECT_EQ(blue.Name, "Label2");
    ASSERT_TRUE(blue.Font);
    EXPECT_EQ(blue.Font->Height, -12);
    EXPECT_EQ(blue.Font->Color, TLayoutColor::Blue);

    const TLayoutChild& dialog = layout.Children[3];
    EXPECT_EQ(dialog.Name, "OpenDialog1");
    EXPECT_EQ(dialog.Class, TLayoutClass::OpenDialog);
    EXPECT_FALSE(dialog.Caption);
}

TEST(StoredLayout, LeavesWhatIsNotStoredUnsetAndTakesThirteenAsTheDesignedTextHeight)
{
    // The smallest form in these tests that is accepted: a name, four bounds and the list of
    // children, without even a Class. The bounds also show that a negative Left and a width and
    // height of 0 are valid, so the reader must not limit bounds by sign as it does font heights.
    const TStoredLayout layout =
        ReadStoredLayout("probe", R"({"Name": "Bare", "Left": -5, "Top": 0, "Width": 1, "Height": 2, "Children": [
            {"Name": "Label1", "Class": "TLabel", "Left": 0, "Top": 0, "Width": 0, "Height": 0}]})");

    EXPECT_EQ(layout.Name, "Bare");
    EXPECT_EQ(layout.Bounds.Left, -5);
    EXPECT_FALSE(layout.Caption);
    EXPECT_FALSE(layout.Color);
    EXPECT_FALSE(layout.Font);
    // The text holds no TextHeight, so this 13 is the reader's default. The test above cannot show
    // that, because Layout stores the same number.
    EXPECT_EQ(layout.TextHeight, 13);
    ASSERT_EQ(layout.Children.size(), 1u);
    EXPECT_FALSE(layout.Children[0].Caption);
    EXPECT_FALSE(layout.Children[0].Font);
}

// One row of the table of refused layouts. Name becomes the last part of the test's name, so it
// must be unique and hold only letters, digits and underscores, as GoogleTest demands.
struct TRefusedCase {
    const char* Name;
    std::string Text;
    std::string Failure;       // what follows "The layout probe is not usable: "
    bool WholeMessage = true;  // false: the message goes on (the JSON library's own words)
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TRefusedCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TRefusedCase& example, std::ostream* out) { *out << example.Name; }

class RefusedLayout : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedLayout, IsAnExceptionNamingTheLayoutAndTheSpot)
{
    const TRefusedCase& example = GetParam();
    // Stays empty when nothing is thrown, so a layout that is wrongly accepted fails the
    // comparison below without a check of its own.
    std::string message;
    try {
        // The name "probe" returns in the message's opening words, while the form's own name,
        // "Probe" with a capital, appears in the part that names the spot.
        ReadStoredLayout("probe", example.Text);
    } catch (const Exception& failure) {
        message = failure.Message();
    }

    const std::string expected = "The layout probe is not usable: " + example.Failure;
    // For a case with WholeMessage false only the beginning is compared, up to the opening
    // bracket. substr cuts at the message's end, so a message that is too short fails the check
    // and does not throw.
    if (example.WholeMessage)
        EXPECT_EQ(message, expected);
    else
        EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
}

// Each row pins one refusal, and some also pin the order of checks: a child with only a Name is
// told it needs Class, not bounds. Values are not converted: "96" and 8.5 are not whole numbers, 0
// is not a bool, and a null OnClick is a wrong type, not a missing property. The width 3000000000
// is whole but above 2147483647, the largest 32-bit int, so it gets the same message as a
// fraction. A font height of 0 is refused like 24. A new row should hold a single fault, or its
// message depends on which is found first.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RefusedLayout,
    testing::Values(
        // The text itself.
        TRefusedCase{"NotJsonText", "{\"Name\": ", "it is not a JSON object (", false},
        TRefusedCase{"NotJsonUnclosedList", "{\n    \"Name\": \"Probe\",\n    \"Children\": [\n",
                     "it is not a JSON object (", false},
        TRefusedCase{"NotAnObject", "[1, 2]", "it is not a JSON object (array)"},
        TRefusedCase{"FormWithoutName", R"({"Left": 1, "Top": 1, "Width": 9, "Height": 9, "Children": []})",
                     "the form needs Name"},
        TRefusedCase{"ChildrenNotAList",
                     R"({"Name": "Probe", "Left": 1, "Top": 1, "Width": 9, "Height": 9, "Children": {}})",
                     "Probe.Children must be a list"},
        TRefusedCase{"ChildrenMissing", R"({"Name": "Probe", "Left": 1, "Top": 1, "Width": 9, "Height": 9})",
                     "Probe needs Children"},
        TRefusedCase{"ChildNotAnObject", Layout("7"), "Probe.Children must be an object"},
        // The form's properties.
        TRefusedCase{"FormUnknownProperty", Layout("", R"("Visible": true, )"), "Probe has no property Visible"},
        TRefusedCase{"FormBoundMissing", R"({"Name": "Probe", "Left": 1, "Top": 1, "Width": 9, "Children": []})",
                     "Probe needs Height"},
        TRefusedCase{"FormCaptionNotAString", Layout("", R"("Caption": 5, )"), "Probe.Caption must be a string"},
        TRefusedCase{"FormClassNotAString", Layout("", R"("Class": [], )"), "Probe.Class must be a string"},
        TRefusedCase{"PixelsPerInchNotWhole", Layout("", R"("PixelsPerInch": "96", )"),
                     "Probe.PixelsPerInch must be a whole number"},
        TRefusedCase{"TextHeightNotWhole", Layout("", R"("TextHeight": 13.5, )"),
                     "Probe.TextHeight must be a whole number"},
        TRefusedCase{"FormUnknownColour", Layout("", R"("Color": "clMauve", )"), "unknown colour clMauve"},
        // The children's classes and properties.
        TRefusedCase{"UnknownClass", Layout(kButton1 + R"(, {"Name": "Edit1", "Class": "TEdit", "Left": 8,
                         "Top": 40, "Width": 75, "Height": 21})"),
                     "Edit1 is of the unknown class TEdit"},
        TRefusedCase{"ChildWithoutName", Layout(R"({"Class": "TLabel"})"), "a child of Probe needs Name"},
        TRefusedCase{"ChildWithoutClass", Layout(R"({"Name": "Label1"})"), "Label1 needs Class"},
        TRefusedCase{"UnknownProperty", Layout(R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8,
                         "Width": 75, "Height": 25, "Colour": "clRed"})"),
                     "Button1 has no property Colour"},
        TRefusedCase{"PropertyOfAnotherClass", Layout(kButton1 + ", " + kLabel1 + R"(, "OnClick": "ProbeClick"})"),
                     "Label1 has no property OnClick"},
        TRefusedCase{"TabOrderOfALabel", Layout(kLabel1 + R"(, "TabOrder": 1})"), "Label1 has no property TabOrder"},
        TRefusedCase{"BoundsOfTheDialog", Layout(R"({"Name": "OpenDialog1", "Class": "TOpenDialog", "Left": 1})"),
                     "OpenDialog1 has no property Left"},
        TRefusedCase{"CaptionOfTheDialog",
                     Layout(R"({"Name": "OpenDialog1", "Class": "TOpenDialog", "Caption": "Open"})"),
                     "OpenDialog1 has no property Caption"},
        TRefusedCase{"BoundMissing",
                     Layout(R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8, "Height": 25})"),
                     "Button1 needs Width"},
        TRefusedCase{"BoundNotWhole", Layout(R"({"Name": "Button1", "Class": "TButton", "Left": 8.5, "Top": 8,
                         "Width": 75, "Height": 25})"),
                     "Button1.Left must be a whole number"},
        TRefusedCase{"BoundBeyondAnInt", Layout(R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8,
                         "Width": 3000000000, "Height": 25})"),
                     "Button1.Width must be a whole number"},
        TRefusedCase{"TabOrderNotWhole", Layout(R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8,
                         "Width": 75, "Height": 25, "TabOrder": "0"})"),
                     "Button1.TabOrder must be a whole number"},
        TRefusedCase{"HandlerNotAString", Layout(R"({"Name": "Button1", "Class": "TButton", "Left": 8, "Top": 8,
                         "Width": 75, "Height": 25, "OnClick": null})"),
                     "Button1.OnClick must be a string"},
        TRefusedCase{"ParentFontNotABool", Layout(kLabel1 + R"(, "ParentFont": 0})"),
                     "Label1.ParentFont must be true or false"},
        // Fonts and colours.
        TRefusedCase{"UnknownColour", Layout(kButton1 + ", " + LabelFont("clMauve", -11)), "unknown colour clMauve"},
        TRefusedCase{"PositiveFontHeight", Layout(kButton1 + ", " + LabelFont("clRed", 24)),
                     "font heights are stored as negative character heights, not 24"},
        TRefusedCase{"FontHeightZero", Layout(LabelFont("clRed", 0)),
                     "font heights are stored as negative character heights, not 0"},
        TRefusedCase{"FontUnknownProperty", Layout(LabelFont("clRed", -11, R"(, "Pitch": "fpDefault")")),
                     "a font has no property Pitch"},
        TRefusedCase{"FontWithAStyle", Layout(LabelFont("clRed", -11, "", "DEFAULT_CHARSET", R"(["fsBold"])")),
                     "fonts are drawn without styles (an empty Style)"},
        TRefusedCase{"FontOfAnotherCharset", Layout(LabelFont("clRed", -11, "", "RUSSIAN_CHARSET")),
                     "fonts take their character sets from the text (DEFAULT_CHARSET)"},
        TRefusedCase{"FontNotAnObject", Layout(kLabel1 + R"(, "Font": "MS Sans Serif"})"),
                     "Label1.Font must be an object"},
        TRefusedCase{"FontWithoutName", Layout(kLabel1 + R"(, "Font": {"Height": -11}})"), "Font needs Name"}),
    [](const testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.Name); });

}  // namespace
