/*
 * Turns JSON text into a TStoredLayout in one pass down the tree. ReadStoredLayout parses the
 * text, ReadForm fills the window's own values, and ReadChild runs once for each entry of
 * Children. TLayoutValues is passed along throughout: it checks types and carries the layout's
 * name, which FailLayout puts into the message. A fault throws, so a caller gets a complete layout
 * or none.
 */
#include "stored_layout.h"

#include "platform/exceptions/exceptions.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

using TJson = nlohmann::json;

bool IsBounds(const std::string& key) { return key == "Left" || key == "Top" || key == "Width" || key == "Height"; }

// Typed reads of the values, each told where in the layout it is, so that a missing value or
// one of the wrong type fails naming the spot.
class TLayoutValues {
public:
    explicit TLayoutValues(const std::string& layoutName) : layoutName_(layoutName) {}

    [[noreturn]] void Fail(const std::string& what) const { FailLayout(layoutName_, what); }

    std::string String(const TJson& value, const std::string& where) const
    {
        if (!value.is_string())
            Fail(where + " must be a string");
        return value.get<std::string>();
    }

    // Takes a JSON number with a whole value, written either way: 96 and 96.0 both give 96, while
    // 96.5 fails.
    int Int(const TJson& value, const std::string& where) const
    {
        if (!value.is_number())
            Fail(where + " must be a whole number");
        const double number = value.get<double>();
        // The range is tested on the double, which holds every int exactly, because casting a
        // number outside int's range is undefined behaviour.
        if (number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
            Fail(where + " must be a whole number");
        return static_cast<int>(number);
    }

    bool Bool(const TJson& value, const std::string& where) const
    {
        if (!value.is_boolean())
            Fail(where + " must be true or false");
        return value.get<bool>();
    }

    const TJson& Object(const TJson& value, const std::string& where) const
    {
        if (!value.is_object())
            Fail(where + " must be an object");
        return value;
    }

    // The reference points into the parsed document, so it is good while ReadStoredLayout's layout
    // lives. An absent key fails here; a key holding null is found and fails later in the caller's
    // type check.
    const TJson& Member(const TJson& object, const char* key, const std::string& where) const
    {
        const auto found = object.find(key);
        if (found == object.end())
            Fail(where + " needs " + key);
        return *found;
    }

    std::string StringOf(const TJson& object, const char* key, const std::string& where) const
    {
        return String(Member(object, key, where), where + "." + key);
    }

    int IntOf(const TJson& object, const char* key, const std::string& where) const
    {
        return Int(Member(object, key, where), where + "." + key);
    }

    const TJson& ArrayOf(const TJson& object, const char* key, const std::string& where) const
    {
        const TJson& value = Member(object, key, where);
        if (!value.is_array())
            Fail(where + "." + key + " must be a list");
        return value;
    }

    TLayoutBounds BoundsOf(const TJson& object, const std::string& where) const
    {
        return {IntOf(object, "Left", where), IntOf(object, "Top", where), IntOf(object, "Width", where),
                IntOf(object, "Height", where)};
    }

    TLayoutColor Color(const std::string& name) const
    {
        if (name == "clBtnFace")
            return TLayoutColor::BtnFace;
        if (name == "clWindowText")
            return TLayoutColor::WindowText;
        if (name == "clRed")
            return TLayoutColor::Red;
        if (name == "clBlue")
            return TLayoutColor::Blue;
        Fail("unknown colour " + name);
    }

    // Stray keys are refused first, then each of the five known ones is required, so a font with
    // no Color fails instead of keeping WindowText.
    TLayoutFont Font(const TJson& value, const std::string& where) const
    {
        const TJson& font = Object(value, where);
        for (const auto& property : font.items()) {
            const std::string& key = property.key();
            if (key != "Name" && key != "Height" && key != "Charset" && key != "Color" && key != "Style")
                Fail("a font has no property " + key);
        }
        TLayoutFont result;
        result.Name = StringOf(font, "Name", "Font");
        result.Height = IntOf(font, "Height", "Font");
        // Zero fails too: -11 passes, 0 and 11 do not.
        if (result.Height >= 0)
            Fail("font heights are stored as negative character heights, not " + std::to_string(result.Height));
        if (StringOf(font, "Charset", "Font") != "DEFAULT_CHARSET")
            Fail("fonts take their character sets from the text (DEFAULT_CHARSET)");
        if (!ArrayOf(font, "Style", "Font").empty())
            Fail("fonts are drawn without styles (an empty Style)");
        result.Color = Color(StringOf(font, "Color", "Font"));
        return result;
    }

private:
    // A reference, not a copy: the string given to the constructor must outlive this object, as
    // ReadStoredLayout's parameter does.
    const std::string& layoutName_;
};

// Leaves result as it was when it returns false. Names are matched exactly, so "tlabel" is
// unknown.
bool ClassKnown(const std::string& className, TLayoutClass& result)
{
    if (className == "TLabel")
        result = TLayoutClass::Label;
    else if (className == "TButton")
        result = TLayoutClass::Button;
    else if (className == "TOpenDialog")
        result = TLayoutClass::OpenDialog;
    else
        return false;
    return true;
}

// Walks the keys the layout has, so an absent optional one keeps the default of TStoredLayout
// (TextHeight stays 13), while Name and the bounds are required.
void ReadForm(const TLayoutValues& values, const TJson& layout, TStoredLayout& form)
{
    // Read before the loop because where is built from it: nlohmann's default object iterates in
    // key order, so "Caption" and "Class" come up before "Name".
    form.Name = values.StringOf(layout, "Name", "the form");
    for (const auto& property : layout.items()) {
        const std::string& key = property.key();
        const std::string where = form.Name + "." + key;
        const TJson& value = property.value();
        // Known keys with a reader elsewhere: without this skip they would end in the Fail below.
        if (key == "Name" || key == "Children" || IsBounds(key))
            continue;
        if (key == "Class")
            values.String(value, where);  // the class is the one that loads the layout
        else if (key == "PixelsPerInch")
            values.Int(value, where);  // the layouts are all made at 96 pixels per inch
        else if (key == "TextHeight")
            form.TextHeight = values.Int(value, where);
        else if (key == "Caption")
            form.Caption = values.String(value, where);
        else if (key == "Color")
            form.Color = values.Color(values.String(value, where));
        else if (key == "Font")
            form.Font = values.Font(value, where);
        else
            values.Fail(form.Name + " has no property " + key);
    }
    form.Bounds = values.BoundsOf(layout, form.Name);
}

// Needs child.Name and child.Class set already. The class is part of each condition, so a property
// the class lacks drops to the final else: TabOrder on a TLabel fails like a misspelt key.
void ReadChildProperty(const TLayoutValues& values, TLayoutChild& child, const std::string& key, const TJson& value)
{
    const std::string where = child.Name + "." + key;
    const bool control = child.Class != TLayoutClass::OpenDialog;
    const bool button = child.Class == TLayoutClass::Button;
    if (key == "Caption" && control)
        child.Caption = values.String(value, where);
    else if (key == "Font" && control)
        child.Font = values.Font(value, where);
    else if (key == "ParentFont" && control)
        values.Bool(value, where);  // a control with a font of its own has it instead of its parent's
    else if (key == "TabOrder" && button)
        child.TabOrder = values.Int(value, where);
    else if (key == "OnClick" && button)
        child.OnClick = values.String(value, where);
    else
        values.Fail(child.Name + " has no property " + key);
}

TLayoutChild ReadChild(const TLayoutValues& values, const TJson& layout, const std::string& formName)
{
    TLayoutChild child;
    child.Name = values.StringOf(layout, "Name", "a child of " + formName);
    child.ClassName = values.StringOf(layout, "Class", child.Name);
    if (!ClassKnown(child.ClassName, child.Class))
        values.Fail(child.Name + " is of the unknown class " + child.ClassName);
    const bool control = child.Class != TLayoutClass::OpenDialog;
    if (control)
        child.Bounds = values.BoundsOf(layout, child.Name);
    for (const auto& property : layout.items()) {
        const std::string& key = property.key();
        // Bounds keys are skipped for controls, having been read above; a Left on a TOpenDialog
        // goes on to ReadChildProperty and fails there.
        if (key != "Name" && key != "Class" && !(control && IsBounds(key)))
            ReadChildProperty(values, child, key, property.value());
    }
    return child;
}

}  // namespace

void FailLayout(const std::string& layoutName, const std::string& what)
{
    throw Exception("The layout " + layoutName + " is not usable: " + what);
}

TStoredLayout ReadStoredLayout(const std::string& layoutName, const std::string& jsonText)
{
    const TLayoutValues values(layoutName);
    TJson layout;
    try {
        layout = TJson::parse(jsonText);
    } catch (const TJson::parse_error& error) {
        values.Fail(std::string("it is not a JSON object (") + error.what() + ")");
    }
    // Valid JSON need not be an object: the text [] parses and is refused here with "(array)".
    if (!layout.is_object())
        values.Fail("it is not a JSON object (" + std::string(layout.type_name()) + ")");

    TStoredLayout form;
    ReadForm(values, layout, form);
    // Children must be there, even as an empty list. Entries are appended in list order, which
    // keeps the creation order; one that is not an object fails before ReadChild looks for its
    // keys.
    for (const TJson& child : values.ArrayOf(layout, "Children", form.Name))
        form.Children.push_back(ReadChild(values, values.Object(child, form.Name + ".Children"), form.Name));
    return form;
}
