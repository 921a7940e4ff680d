#pragma once

// Fonts and colours as stored layouts name them. A font is a face, a negative character
// height in pixels, the character set DEFAULT_CHARSET, a colour and an empty list of styles;
// the Windows face "MS Sans Serif", missing here, is drawn in DejaVu Sans. Colours are the
// system's button face and window text, taken from a light palette also under a dark theme,
// or pure red and blue. Anything else fails the layout.

#include "layout_json.h"

#include <QPalette>

class QWidget;

// Gives widget the font, and its colour as the widget's window-text colour.
void ApplyLayoutFont(QWidget& widget, const QJsonObject& font, const TLayoutJson& json);

void ApplyLayoutColor(QWidget& widget, QPalette::ColorRole role, const std::string& colorName, const TLayoutJson& json);
