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

void CheckFontKeys(const QJsonObject& font, const TLayoutJson& json)
{
    static const QStringList known = {"Name", "Height", "Charset", "Color", "Style"};
    for (const QString& key : font.keys()) {
        if (!known.contains(key))
            json.Fail("a font has no property " + key.toStdString());
    }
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

QColor ColorNamed(const std::string& name, const TLayoutJson& json)
{
    if (name == "clBtnFace")
        return LightSystemPalette().color(QPalette::Button);
    if (name == "clWindowText")
        return LightSystemPalette().color(QPalette::WindowText);
    if (name == "clRed")
        return QColor(255, 0, 0);
    if (name == "clBlue")
        return QColor(0, 0, 255);
    json.Fail("unknown colour " + name);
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

void ApplyLayoutFont(QWidget& widget, const QJsonObject& layout, const TLayoutJson& json)
{
    CheckFontKeys(layout, json);
    QFont font(InstalledFace(QString::fromStdString(json.StringOf(layout, "Name", "Font"))));
    const int height = json.IntOf(layout, "Height", "Font");
    if (height >= 0)
        json.Fail("font heights are stored as negative character heights, not " + std::to_string(height));
    font.setPixelSize(-height);
    // Qt picks the glyphs for each script by itself; only the default character set fits that.
    if (json.StringOf(layout, "Charset", "Font") != "DEFAULT_CHARSET")
        json.Fail("fonts take their character sets from the text (DEFAULT_CHARSET)");
    if (!json.ArrayOf(layout, "Style", "Font").isEmpty())
        json.Fail("fonts are drawn without styles (an empty Style)");
    widget.setFont(font);
    ApplyLayoutColor(widget, QPalette::WindowText, json.StringOf(layout, "Color", "Font"), json);
}

void ApplyLayoutColor(QWidget& widget, QPalette::ColorRole role, const std::string& colorName, const TLayoutJson& json)
{
    QPalette palette = widget.palette();
    palette.setColor(role, ColorNamed(colorName, json));
    widget.setPalette(palette);
}
