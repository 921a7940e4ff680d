/*
 * Turns the JSON text of a layout into the contents of a form. The text is read into a stored
 * layout first; then the window is set up, the children are created in their stored order, the
 * controls are scaled and the tab order is set. Scaling reads back the rectangles that placing
 * gave, and the tab stops are gathered while buttons are created, so both steps must follow the
 * creation of the children.
 */
#include "platform/toolkit/form_layout.h"

#include "platform/toolkit/button.h"
#include "platform/toolkit/component.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/layout_parts.h"
#include "platform/toolkit/open_dialog.h"
#include "platform/toolkit/stored_layout.h"

#include <algorithm>
#include <vector>

namespace {

struct TTabStop {
    int Order;
    TControl* Control;
};

// Serves a single Build, because the tab stops gather in it; it refers to the form description
// without copying it, so that must outlive the builder.
class TLayoutBuilder {
public:
    TLayoutBuilder(const TFormToBuild& form, const std::string& layoutName) : form_(form), layoutName_(layoutName) {}

    void Build(const TStoredLayout& layout)
    {
        // Set before the children are built, since the failure text in Handler quotes this name.
        form_.Owner.SetName(layout.Name);
        ApplyWindowLayout(form_.Form, layout);
        for (const TLayoutChild& child : layout.Children)
            BuildChild(child);
        ScaleControls(layout.TextHeight);
        ChainTabOrder();
        FinishFormLayout(form_.Form);
    }

private:
    // The reader has sorted every child into one of its classes, so each is made here.
    void BuildChild(const TLayoutChild& child)
    {
        switch (child.Class) {
        case TLayoutClass::Label: {
            // No pointer is kept here: the owner lists the component and deletes it with itself,
            // also when a later child fails.
            auto* label = new TLabel(&form_.Owner);
            Place(*label, child);
            if (child.Caption)
                label->SetCaption(LayoutText(*child.Caption));
            break;
        }
        case TLayoutClass::Button: {
            auto* button = new TButton(&form_.Owner);
            Place(*button, child);
            if (child.Caption)
                button->SetCaption(LayoutText(*child.Caption));
            if (child.TabOrder)
                tabStops_.push_back({*child.TabOrder, button});
            if (child.OnClick)
                button->OnClick = Handler(*child.OnClick, child.Name + ".OnClick");
            break;
        }
        case TLayoutClass::OpenDialog:
            (new TOpenDialog(&form_.Owner))->SetName(child.Name);
            break;
        }
    }

    void Place(TControl& control, const TLayoutChild& child)
    {
        control.SetName(child.Name);
        PlaceControl(form_.Form, control, child);
    }

    TNotifyEvent Handler(const std::string& handlerName, const std::string& where) const
    {
        const TNotifyEvent* handler = form_.FindHandler(handlerName);
        if (!handler)
            FailLayout(layoutName_,
                       where + " names " + handlerName + ", which " + form_.Owner.Name() + " does not publish");
        // The button gets its own copy of the handler, not the pointer into the form's table.
        return *handler;
    }

    void ScaleControls(int designed)
    {
        const int measured = MeasuredTextHeight(form_.Form);
        // Equal heights would change nothing, and a designed height of zero or less cannot serve
        // as the divisor.
        if (measured == designed || designed <= 0)
            return;
        for (TComponent* component : form_.Owner.Components()) {
            auto* control = dynamic_cast<TControl*>(component);
            if (!control)
                continue;
            const int left = ScaledByTextHeight(control->Left(), measured, designed);
            const int top = ScaledByTextHeight(control->Top(), measured, designed);
            // The far edges are scaled instead of the sizes, so controls that touch still touch
            // after rounding. At 3 to 2, left 5 and width 5 become 8 and 15 - 8 = 7, and a
            // neighbour at 10 moves to 15; a width scaled by itself would be 8 and overlap it.
            const int right = ScaledByTextHeight(control->Left() + control->Width(), measured, designed);
            const int bottom = ScaledByTextHeight(control->Top() + control->Height(), measured, designed);
            ScaleControlFont(*control, measured, designed);
            control->SetBounds(left, top, right - left, bottom - top);
        }
    }

    void ChainTabOrder()
    {
        // Stable, so buttons with the same order number keep their order in the layout.
        std::stable_sort(tabStops_.begin(), tabStops_.end(),
                         [](const TTabStop& a, const TTabStop& b) { return a.Order < b.Order; });
        std::vector<TControl*> controls;
        for (const TTabStop& stop : tabStops_)
            controls.push_back(stop.Control);
        SetFormTabOrder(form_.Form, controls);
    }

    const TFormToBuild& form_;
    const std::string layoutName_;
    std::vector<TTabStop> tabStops_;
};

}  // namespace

// Rounds to the nearest whole number, halves away from zero: 5 at 3 to 2 gives (15 + 1) / 2 = 8,
// and -5 gives -8. The product is taken in long long so that it cannot overflow an int; designed
// must be positive.
int ScaledByTextHeight(int value, int measured, int designed)
{
    const long long product = static_cast<long long>(value) * measured;
    const long long half = designed / 2;
    return static_cast<int>(product >= 0 ? (product + half) / designed : (product - half) / designed);
}

// The near edge is checked last and so wins: in an area from 0 to 100, a length of 30 at 90 moves
// to 70, while a length of 120 starts at 0 and reaches past the end.
int StartWithinArea(int start, int length, int areaStart, int areaLength)
{
    const int areaEnd = areaStart + areaLength;
    if (start + length > areaEnd)
        start = areaEnd - length;
    if (start < areaStart)
        start = areaStart;
    return start;
}

void BuildFormFromLayout(const TFormToBuild& form, const std::string& layoutName, const std::string& jsonText)
{
    // The text is read in full before Build starts, so a failure in reading it leaves the form
    // untouched.
    TLayoutBuilder(form, layoutName).Build(ReadStoredLayout(layoutName, jsonText));
}
