/*
 * Turns a stored layout into a live form. The text of the resource is parsed, then one short-lived
 * builder sets up the window, makes the children, scales them and chains the tab order. The
 * builder gathers tab stops while it makes the children and sorts them at the end. Unknown
 * classes, unknown handlers and absent resources are reported through FailLayout with the layout's
 * name.
 */
#include "form_layout.h"

#include "control_impl.h"
#include "fonts.h"
#include "form_window.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"
#include "platform/toolkit/stored_layout.h"
#include "test_settings.h"
#include "text_encoding.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr int kDesignedPixelsPerInch = 96;

// Zero means that the digit height is measured; another value replaces the measurement in
// ScaleControls.
int gTextHeightOverride = 0;

template <class T>
TComponent* Create(TComponent& owner)
{
    return new T(&owner);
}

using TFactory = TComponent* (*)(TComponent& owner);

// The component classes that a layout may name, made by their class name.
TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner)
{
    static const std::map<std::string, TFactory> factories = {
        {"TButton", Create<TButton>},
        {"TLabel", Create<TLabel>},
        {"TOpenDialog", Create<TOpenDialog>},
    };
    // An unknown class gives null, which BuildChild turns into a failure naming the child.
    const auto found = factories.find(className);
    return found == factories.end() ? nullptr : found->second(owner);
}

std::string ReadLayoutResource(const std::string& layoutName)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, layoutName.c_str(), reinterpret_cast<LPCSTR>(RT_RCDATA));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // The copy below relies on FailLayout not returning.
    if (!data)
        FailLayout(layoutName, "it is not among the program's resources");
    // The length comes from the resource itself, so the text needs no terminating null.
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

std::unique_ptr<TWinFont> MakeFont(const TLayoutFont& font)
{
    return std::make_unique<TWinFont>(font.Name, font.Height, ColorOf(font.Color));
}

struct TTabStop {
    int Order;
    HWND Window;
};

class TLayoutBuilder {
public:
    TLayoutBuilder(TForm& form, const std::string& layoutName) : form_(form), layoutName_(layoutName) {}

    // The order matters: the window's font must be in place before controls are added that draw in
    // it, scaling needs all controls and that font, and the tab order needs every button's handle.
    void Build(const TStoredLayout& layout)
    {
        BuildWindow(layout);
        for (const TLayoutChild& child : layout.Children)
            BuildChild(child);
        ScaleControls(layout.TextHeight);
        ChainTabOrder();
    }

private:
    void BuildWindow(const TStoredLayout& layout)
    {
        form_.SetName(layout.Name);
        TFormWindow& window = form_.Window();
        if (layout.Caption)
            window.SetCaption(Utf8ToAnsi(*layout.Caption));
        if (layout.Color)
            window.SetColor(ColorOf(*layout.Color));
        if (layout.Font) {
            auto font = MakeFont(*layout.Font);
            const int density = ScreenPixelsPerInch();
            // Only the window's font is resized by density: a height of -11 at 120 pixels per inch
            // becomes -13.75, rounded to -14. Controls' own fonts wait for ScaleControls.
            if (density != kDesignedPixelsPerInch)
                font->SetHeight(MulDiv(font->Height(), density, kDesignedPixelsPerInch));
            window.SetFont(std::move(font));
        }
        const TLayoutBounds& bounds = layout.Bounds;
        window.SetOuterBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    }

    void BuildChild(const TLayoutChild& layout)
    {
        TComponent* component = CreateComponentOfClass(layout.ClassName, form_);
        if (!component)
            FailLayout(layoutName_, layout.Name + " is of the unknown class " + layout.ClassName);
        component->SetName(layout.Name);
        auto* label = dynamic_cast<TLabel*>(component);
        auto* button = dynamic_cast<TButton*>(component);
        auto* control = dynamic_cast<TControl*>(component);
        if (control) {
            // The own font is set before AddControl, which makes the child window and calls
            // FontChanged at once.
            if (layout.Font)
                control->Impl().OwnFont = MakeFont(*layout.Font);
            form_.Window().AddControl(control->Impl());
            const TLayoutBounds& bounds = layout.Bounds;
            control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
        }
        if (layout.Caption && label)
            label->SetCaption(Utf8ToAnsi(*layout.Caption));
        if (layout.Caption && button)
            button->SetCaption(Utf8ToAnsi(*layout.Caption));
        // The button's window exists only since AddControl above, so its handle cannot be
        // collected sooner.
        if (layout.TabOrder && button)
            tabStops_.push_back({*layout.TabOrder, button->Impl().Handle});
        if (layout.OnClick && button)
            button->OnClick = Handler(*layout.OnClick, layout.Name + ".OnClick");
    }

    TNotifyEvent Handler(const std::string& handlerName, const std::string& where) const
    {
        const TNotifyEvent* handler = form_.FindHandler(handlerName);
        if (!handler)
            FailLayout(layoutName_, where + " names " + handlerName + ", which " + form_.Name() + " does not publish");
        return *handler;
    }

    void ScaleControls(int designed)
    {
        const int measured = gTextHeightOverride ? gTextHeightOverride : form_.Window().Font().DigitHeight();
        // Equal heights need no scaling, and a designed height of zero or less could not serve as
        // a divisor.
        if (measured == designed || designed <= 0)
            return;
        for (TComponent* component : form_.Components()) {
            auto* control = dynamic_cast<TControl*>(component);
            if (!control)
                continue;
            TControlImpl& impl = control->Impl();
            if (impl.OwnFont) {
                // With measured 16 and designed 13, a font of 8 points becomes 9.85, rounded to 10
                // points.
                impl.OwnFont->SetPointSize(MulDiv(impl.OwnFont->PointSize(), measured, designed));
                impl.FontChanged();
            }
            // Edges are scaled instead of sizes, so controls that touched still touch after
            // rounding. At 16 / 13, left 10 and width 75 give edges 12 and 105, hence width 93,
            // where scaling the width alone would give 92.
            const int left = MulDiv(control->Left(), measured, designed);
            const int top = MulDiv(control->Top(), measured, designed);
            const int right = MulDiv(control->Left() + control->Width(), measured, designed);
            const int bottom = MulDiv(control->Top() + control->Height(), measured, designed);
            control->SetBounds(left, top, right - left, bottom - top);
        }
    }

    void ChainTabOrder()
    {
        // The stable sort keeps buttons with the same order number in their stored order.
        std::stable_sort(tabStops_.begin(), tabStops_.end(),
                         [](const TTabStop& a, const TTabStop& b) { return a.Order < b.Order; });
        std::vector<HWND> order;
        for (const TTabStop& stop : tabStops_)
            order.push_back(stop.Window);
        form_.Window().SetTabOrder(std::move(order));
    }

    TForm& form_;
    const std::string layoutName_;
    std::vector<TTabStop> tabStops_;
};

}  // namespace

// Takes effect on layouts built afterwards; forms already built keep their scale.
void SetTextHeightOverride(int height) { gTextHeightOverride = height; }

// A form's own way to its layout lives here, with the builder, so that the form itself knows
// nothing of reading layouts and the builder stands above the form it builds.
void TForm::LoadLayout(const std::string& resourceName)
{
    BuildFormFromLayout(*this, resourceName, ReadLayoutResource(resourceName));
}

void BuildFormFromLayout(TForm& form, const std::string& layoutName, const std::string& jsonText)
{
    // The JSON is parsed before Build touches the form, so a failure in parsing leaves the form as
    // it was.
    TLayoutBuilder(form, layoutName).Build(ReadStoredLayout(layoutName, jsonText));
}
