/*
 * Compares the height of "0" in the window's font with the designed one and, where they differ,
 * rescales each control in integer arithmetic. Bounds and fonts are read from the widgets and
 * written back, so a second run would scale them again.
 */
#include "form_scaling.h"

#include "control_impl.h"
#include "platform/toolkit/control.h"
#include "test_settings.h"

#include <QFontMetrics>

namespace {

int gTextHeightOverride = 0;

// value * measured / designed, rounded half away from zero.
int Scaled(int value, int measured, int designed)
{
    // designed must not be 0. Division cuts toward zero, so half is added, or subtracted below
    // zero: 7 at 16 / 13 is (112 + 6) / 13 = 9, and -7 gives -9.
    const long long product = static_cast<long long>(value) * measured;
    const long long half = designed / 2;
    return static_cast<int>(product >= 0 ? (product + half) / designed : (product - half) / designed);
}

int MeasuredTextHeight(const QWidget& window)
{
    if (gTextHeightOverride != 0)
        return gTextHeightOverride;
    return QFontMetrics(window.font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
}

void ScaleOwnFont(QWidget& widget, int measured, int designed)
{
    // A widget without a font of its own inherits one that is not scaled here.
    if (!widget.testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget.font();
    font.setPixelSize(Scaled(font.pixelSize(), measured, designed));
    widget.setFont(font);
}

void ScaleControl(TControl& control, int measured, int designed)
{
    const int left = Scaled(control.Left(), measured, designed);
    const int top = Scaled(control.Top(), measured, designed);
    // Edges are scaled, not the width, so touching controls still touch: at 16 / 13, left 3 and
    // width 3 give edges 4 and 7, and a neighbour at 6 also starts at 7.
    const int right = Scaled(control.Left() + control.Width(), measured, designed);
    const int bottom = Scaled(control.Top() + control.Height(), measured, designed);
    ScaleOwnFont(*control.Impl().Widget, measured, designed);
    control.SetBounds(left, top, right - left, bottom - top);
}

}  // namespace

void SetTextHeightOverride(int height) { gTextHeightOverride = height; }

void ScaleFormControls(const QWidget& window, const std::vector<TComponent*>& components, int designedTextHeight)
{
    const int measured = MeasuredTextHeight(window);
    if (measured == designedTextHeight)
        return;
    for (TComponent* component : components) {
        if (auto* control = dynamic_cast<TControl*>(component))
            ScaleControl(*control, measured, designedTextHeight);
    }
}
