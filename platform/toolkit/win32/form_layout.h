#pragma once

// Building a form from its stored layout on Win32: an RCDATA resource of the program named
// after the layout, read by the toolkit's one layout reader (stored_layout.h). The window gets
// its caption, place, colour and font, the font resized to the screen's density; the children
// are made in the stored order, their handlers bound by name; then, where "0" in the window's
// font is not as high as the layout was made for, every control's edges and the sizes of the
// controls' own fonts are scaled by measured / designed, rounded to whole pixels and points.
// The window's own place and size are never scaled.

#include <string>

// TForm::LoadLayout, defined with the builder, reads the resource and builds from it.

class TForm;

// Builds form from the JSON text of a layout, which layoutName names in failures.
void BuildFormFromLayout(TForm& form, const std::string& layoutName, const std::string& jsonText);
