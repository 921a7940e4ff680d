#pragma once

// Building a form from its stored layout: a JSON resource ":/layouts/<name>" with the window's
// properties and its children in creation order. Every key must be one the toolkit knows for
// that class; an unknown class, property, colour or handler, or a malformed value, is an
// Exception that names the layout and the spot, so that a broken layout stops the start.

#include <string>

// TForm::LoadLayout, defined with the reader, reads the resource and builds from it.

class QJsonObject;
class TForm;

// Builds form from a layout already read, which layoutName names in failures.
void BuildFormFromLayout(TForm& form, const std::string& layoutName, const QJsonObject& layout);
