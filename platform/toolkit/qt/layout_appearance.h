#pragma once

// Fonts and colours of a stored layout on Qt's widgets. A font is a face at a negative
// character height in pixels; the Windows face "MS Sans Serif", missing here, is drawn in
// DejaVu Sans. Colours are the system's button face and window text, or pure red and blue;
// under a dark theme the window takes the colours and style of a light one. What a layout may
// hold is the reader's business, not this file's.

#include "platform/toolkit/stored_layout.h"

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
void ApplyLayoutFont(QWidget& widget, const TLayoutFont& font);

void ApplyLayoutColor(QWidget& widget, QPalette::ColorRole role, TLayoutColor color);
