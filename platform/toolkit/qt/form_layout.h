#pragma once

// Building a form from its stored layout: a JSON resource ":/layouts/<name>", read by the
// toolkit's one layout reader (stored_layout.h), with the window's properties and its children
// in creation order. A layout the reader refuses, or one naming a handler the form does not
// publish, is an Exception that names the layout and the spot, so that a broken layout stops
// the start.

#include <string>

// TForm::LoadLayout, defined with the builder, reads the resource and builds from it.

class TForm;

// Builds form from the JSON text of a layout, which layoutName names in failures.
void BuildFormFromLayout(TForm& form, const std::string& layoutName, const std::string& jsonText);
