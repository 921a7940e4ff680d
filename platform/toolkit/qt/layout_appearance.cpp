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

// Qt's own light colours, those its Fusion style draws with on a light desktop. They are
// spelled out here: Qt's own light palette turns dark as soon as the platform theme reports a
// dark desktop (GTK's dark theme under GNOME's platform theme), and the style's standard palette
// with it.
QPalette LightPalette()
{
    const QColor face(239, 239, 239);
    const QColor dark = face.darker(150);
    const QColor mid = face.darker(130);
    QPalette palette(Qt::black, face, face.lighter(150), dark, mid, Qt::black, Qt::white, Qt::white, face);
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    palette.setColor(QPalette::Shadow, dark.darker(135));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    const QColor disabledText(190, 190, 190);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return palette;
}

// The system colours the layouts were drawn with are those of a light theme, and the labels'
// pure red and blue are only readable on one. Under a dark theme the form's window is drawn in
// Qt's own light palette instead.
QPalette LightSystemPalette()
{
    const QPalette system = QApplication::palette();
    return IsDark(system) ? LightPalette() : system;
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
