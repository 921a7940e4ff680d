#pragma once

// Fonts and colours as stored layouts name them. A font is a face, a negative character
// height in pixels, the character set DEFAULT_CHARSET, a colour and an empty list of styles;
// the Windows face "MS Sans Serif", missing here, is drawn in DejaVu Sans. Colours are the
// system's button face and window text, or pure red and blue; under a dark theme the window
// takes the colours and style of a light one. Anything else fails the layout.

#include "layout_json.h"

#include <QPalette>

class QWidget;

// Gives a form's window, and so its controls, the system's palette, or a light one under a
// dark theme. The layout's own colours come on top of it.
void ApplySystemPalette(QWidget& window);

// Under a dark theme, has the window and every control on it drawn in Qt's own style in that
// light palette, as the system's style would draw them dark; under a light one, does nothing.
// A style does not pass to controls made later, so this comes once the controls are there.
void ApplySystemStyle(QWidget& window);

// Gives widget the font, and its colour as the widget's window-text colour.
void ApplyLayoutFont(QWidget& widget, const QJsonObject& font, const TLayoutJson& json);

void ApplyLayoutColor(QWidget& widget, QPalette::ColorRole role, const std::string& colorName, const TLayoutJson& json);
