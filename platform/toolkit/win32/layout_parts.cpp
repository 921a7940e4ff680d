#include "platform/toolkit/layout_parts.h"

#include "control_impl.h"
#include "fonts.h"
#include "form_window.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/form.h"
#include "system_text.h"

// The layout builder's parts on Win32. Layouts are RCDATA resources of the program named after
// the layout. The window's font is resized to the screen's density at once, and the window's
// outer size grows with the measure of that font as its controls do; a control's own font is
// scaled in points. Captions stay in the program's text (UTF-8), as the layout stores them.

namespace {

constexpr int kDesignedPixelsPerInch = 96;

std::unique_ptr<TWinFont> MakeFont(const TLayoutFont& font)
{
    return std::make_unique<TWinFont>(font.Name, font.Height, ColorOf(font.Color));
}

}  // namespace

std::string ReadLayoutResource(const std::string& layoutName)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, WideFromText(layoutName).c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        FailLayout(layoutName, "it is not among the program's resources");
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

void ApplyWindowLayout(TForm& form, const TStoredLayout& layout)
{
    TFormWindow& window = form.Window();
    if (layout.Caption)
        window.SetCaption(*layout.Caption);
    if (layout.Color)
        window.SetColor(ColorOf(*layout.Color));
    if (layout.Font) {
        auto font = MakeFont(*layout.Font);
        const int density = ScreenPixelsPerInch();
        if (density != kDesignedPixelsPerInch)
            font->SetHeight(MulDiv(font->Height(), density, kDesignedPixelsPerInch));
        window.SetFont(std::move(font));
    }
    // The builder scales the controls by this measure: the window grows with them, as Windows
    // would stretch a program that left the density to it, only drawn sharp. Its place stays.
    const int measured = MeasuredTextHeight(form);
    const auto scaled = [&](int value) {
        return layout.TextHeight > 0 ? ScaledByTextHeight(value, measured, layout.TextHeight) : value;
    };
    const TLayoutBounds& bounds = layout.Bounds;
    window.SetOuterBounds(bounds.Left, bounds.Top, scaled(bounds.Width), scaled(bounds.Height));
}

void PlaceControl(TForm& form, TControl& control, const TLayoutChild& child)
{
    TWinControl& impl = WinControlOf(control);
    // Before the control is on the window, so that a child window is made in it.
    if (child.Font)
        impl.OwnFont = MakeFont(*child.Font);
    form.Window().AddControl(impl);
    const TLayoutBounds& bounds = child.Bounds;
    control.SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

std::string LayoutText(const std::string& utf8) { return utf8; }

void ScaleControlFont(TControl& control, int measured, int designed)
{
    TWinControl& impl = WinControlOf(control);
    if (!impl.OwnFont)
        return;
    impl.OwnFont->SetPointSize(ScaledByTextHeight(impl.OwnFont->PointSize(), measured, designed));
    impl.FontChanged();
}

void SetFormTabOrder(TForm& form, const std::vector<TControl*>& controls)
{
    std::vector<HWND> order;
    for (const TControl* control : controls)
        order.push_back(WinControlOf(*control).Handle);
    form.Window().SetTabOrder(std::move(order));
}

void FinishFormLayout(TForm&) {}
