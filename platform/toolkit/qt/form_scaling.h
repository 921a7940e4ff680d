#pragma once

// Scaling a form's controls at creation. A layout is made for a window font in which "0" is
// a given number of pixels high; where the font measures differently, every control's edges
// and the size of every font a control has of its own are multiplied by measured / designed,
// each rounded to the nearest whole pixel. The window's own position and size stay as stored.
// Qt's device-independent pixels already follow the screen's density, so the window's font
// keeps its stored pixel height.

#include <vector>

class QWidget;
class TComponent;

// Scales the controls among components by the height of "0" in window's font.
void ScaleFormControls(const QWidget& window, const std::vector<TComponent*>& components, int designedTextHeight);
