#include "platform/toolkit/layout_parts.h"

#include "control_impl.h"
#include "form_window.h"
#include "layout_appearance.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/form.h"
#include "text_conversion.h"

#include <QFile>

// The layout builder's parts on Qt. Layouts are the resources ":/layouts/<name>". Qt's
// device-independent pixels already follow the screen's density, so the window's font keeps
// its stored pixel height; a control's own font is scaled in pixels.

std::string ReadLayoutResource(const std::string& layoutName)
{
    QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(layoutName));
    if (!file.open(QIODevice::ReadOnly))
        FailLayout(layoutName, "it is not among the program's resources");
    return file.readAll().toStdString();
}

void ApplyWindowLayout(TForm& form, const TStoredLayout& layout)
{
    TFormWindow& window = form.Window();
    ApplySystemPalette(window);
    if (layout.Caption)
        window.setWindowTitle(QString::fromStdString(*layout.Caption));
    if (layout.Color)
        ApplyLayoutColor(window, QPalette::Window, *layout.Color);
    if (layout.Font)
        ApplyLayoutFont(window, *layout.Font);
    const TLayoutBounds& bounds = layout.Bounds;
    window.SetOuterGeometry(QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height));
}

void PlaceControl(TForm& form, TControl& control, const TLayoutChild& child)
{
    form.Window().AddControl(WidgetOf(control));
    const TLayoutBounds& bounds = child.Bounds;
    control.SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    // A Qt widget has its parent's font until it is given its own.
    if (child.Font)
        ApplyLayoutFont(WidgetOf(control), *child.Font);
}

// Captions are stored as Unicode; the program holds all its text in the locale's 8-bit form.
std::string LayoutText(const std::string& utf8) { return QStringToText(QString::fromStdString(utf8)); }

void ScaleControlFont(TControl& control, int measured, int designed)
{
    QWidget& widget = WidgetOf(control);
    if (!widget.testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget.font();
    font.setPixelSize(ScaledByTextHeight(font.pixelSize(), measured, designed));
    widget.setFont(font);
}

void SetFormTabOrder(TForm&, const std::vector<TControl*>& controls)
{
    if (controls.empty())
        return;
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(&WidgetOf(*controls[i - 1]), &WidgetOf(*controls[i]));
    WidgetOf(*controls.front()).setFocus();
}

void FinishFormLayout(TForm& form) { ApplySystemStyle(form.Window()); }
