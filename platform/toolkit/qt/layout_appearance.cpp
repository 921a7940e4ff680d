#include "layout_appearance.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The face the layouts were drawn with is a Windows one; DejaVu Sans comes close at the same
// pixel heights and comes with fontconfig on Debian. The family is named outright, not left
// to fallbacks, so the look does not change with whatever other fonts a machine has.
const char* const kWindowsFace = "MS Sans Serif";
const char* const kStandInFace = "DejaVu Sans";

QString InstalledFace(const QString& face)
{
    return face == QLatin1String(kWindowsFace) && !QFontDatabase::hasFamily(face) ? QString(kStandInFace) : face;
}

bool IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Qt's own style, which draws everything in the colours of the palette it is given. Made once
// per application and destroyed with it.
QStyle* FusionStyle()
{
    static QPointer<QStyle> fusion;
    if (!fusion) {
        fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        if (fusion)
            fusion->setParent(QCoreApplication::instance());
    }
    return fusion;
}

// The system colours the layouts were drawn with are those of a light theme, and the labels'
// pure red and blue are only readable on one. Under a dark theme the form's window is drawn in
// Qt's own light palette instead, the one its Fusion style draws with.
QPalette LightSystemPalette()
{
    const QPalette system = QApplication::palette();
    return IsDark(system) && FusionStyle() ? FusionStyle()->standardPalette() : system;
}

QColor ColorOf(TLayoutColor color)
{
    switch (color) {
    case TLayoutColor::BtnFace:
        return LightSystemPalette().color(QPalette::Button);
    case TLayoutColor::WindowText:
        return LightSystemPalette().color(QPalette::WindowText);
    case TLayoutColor::Red:
        return QColor(255, 0, 0);
    case TLayoutColor::Blue:
        return QColor(0, 0, 255);
    }
    return QColor();
}

}  // namespace

void ApplySystemPalette(QWidget& window) { window.setPalette(LightSystemPalette()); }

void ApplySystemStyle(QWidget& window)
{
    // A dark theme's own style may draw its buttons dark whatever the palette says.
    if (!IsDark(QApplication::palette()) || !FusionStyle())
        return;
    window.setStyle(FusionStyle());
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->setStyle(FusionStyle());
}

void ApplyLayoutFont(QWidget& widget, const TLayoutFont& layout)
{
    QFont font(InstalledFace(QString::fromStdString(layout.Name)));
    font.setPixelSize(-layout.Height);
    // Qt picks the glyphs for each script by itself, which is what DEFAULT_CHARSET asks for.
    widget.setFont(font);
    ApplyLayoutColor(widget, QPalette::WindowText, layout.Color);
}

void ApplyLayoutColor(QWidget& widget, QPalette::ColorRole role, TLayoutColor color)
{
    QPalette palette = widget.palette();
    palette.setColor(role, ColorOf(color));
    widget.setPalette(palette);
}
