#pragma once

// Building a form from its stored layout, read by the one layout reader (stored_layout.h): the
// window gets its caption, place, colour and font; the children are made in the stored order,
// each by the class the reader gave it, their handlers bound by name; then, where "0" in the
// window's font is not as high as the layout was made for, every control's edges and the sizes
// of the controls' own fonts are scaled by measured / designed, rounded to whole pixels; the
// window's own place and size never are. Last the tab order is chained and its first control
// gets the focus. What differs between toolkits is in layout_parts.h.

#include "platform/toolkit/object.h"

#include <functional>
#include <string>

class TComponent;
class TForm;

// The form as the builder sees it, from TForm::LoadLayout: the toolkit's parts take the form
// itself, the controls are made with it as their owner, and the handlers it has published are
// found by name. The builder needs no more of a form, and so stands below it.
struct TFormToBuild {
    TForm& Form;
    TComponent& Owner;
    std::function<const TNotifyEvent*(const std::string& name)> FindHandler;
};

// Builds form from the JSON text of a layout, which layoutName names in failures: a layout the
// reader refuses, or one naming a handler the form does not publish, is an Exception.
void BuildFormFromLayout(const TFormToBuild& form, const std::string& layoutName, const std::string& jsonText);
