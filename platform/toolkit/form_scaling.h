#pragma once

// Scaling a form's controls at creation. A layout is made for a window font in which "0" is
// a given number of pixels high; where the font measures differently, every control's edges
// and the size of every font a control has of its own are multiplied by measured / designed,
// each rounded to the nearest whole pixel. The window's own position and size stay as stored.
// Qt's device-independent pixels already follow the screen's density, so the window's font
// keeps its stored pixel height.

class TForm;

// Replaces the measured height of "0" by height; 0 measures again.
void SetTextHeightOverride(int height);

void ScaleFormControls(TForm& form, int designedTextHeight);
