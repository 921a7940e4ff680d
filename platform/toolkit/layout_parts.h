#pragma once

// What each toolkit supplies to the one layout builder (form_layout.h): the program's layout
// resources, the window's own properties, a control's place and font on the window, the text of
// a caption, the measure of the window's font, the tab order. The builder decides what is made
// and in which order; these parts only carry it out on one toolkit, and know nothing of the
// layout's classes.

#include "platform/toolkit/stored_layout.h"

#include <string>
#include <vector>

class TControl;
class TForm;

// The layout resource of that name; a layout that is not among the program's resources fails
// (FailLayout).
std::string ReadLayoutResource(const std::string& layoutName);

// Gives the form's window the layout's caption, colour, font and outer place and size.
void ApplyWindowLayout(TForm& form, const TStoredLayout& layout);

// Puts control on the form's window at the child's stored bounds, in the child's own font
// where it has one.
void PlaceControl(TForm& form, TControl& control, const TLayoutChild& child);

// A caption as stored (UTF-8) in the program's 8-bit text.
std::string LayoutText(const std::string& utf8);

// The height of "0" in the form's window font as this screen draws it. Defined in a file of
// its own, so that a window test can link one that stands in for another screen.
int MeasuredTextHeight(const TForm& form);

// Multiplies the size of control's own font, where it has one, by measured / designed.
void ScaleControlFont(TControl& control, int measured, int designed);

// value * measured / designed, rounded half away from zero; designed is above 0.
int ScaledByTextHeight(int value, int measured, int designed);

// Where a window of that length starts along one axis so as to lie within the area: its start,
// moved the least distance that brings its far end inside, then its start, so that a window
// longer than the area starts at the area's start and keeps its title bar in reach.
int StartWithinArea(int start, int length, int areaStart, int areaLength);

// Chains Tab through controls in this order; the first has the focus when the window is first
// activated.
void SetFormTabOrder(TForm& form, const std::vector<TControl*>& controls);

// What the toolkit does once all the controls are there.
void FinishFormLayout(TForm& form);
