#pragma once

// Building a form from its stored layout, read by the one layout reader (stored_layout.h): the
// window gets its caption, place, colour and font; the children are made in the stored order,
// each by the class the reader gave it, their handlers bound by name; then, where "0" in the
// window's font is not as high as the layout was made for, every control's edges and the sizes
// of the controls' own fonts are scaled by measured / designed, rounded to whole pixels; the
// window's own place and size never are. Last the tab order is chained and its first control
// gets the focus. What differs between toolkits is in layout_parts.h.

#include <string>

class TForm;

// Builds form from the JSON text of a layout, which layoutName names in failures: a layout the
// reader refuses, or one naming a handler the form does not publish, is an Exception.
void BuildFormFromLayout(TForm& form, const std::string& layoutName, const std::string& jsonText);
