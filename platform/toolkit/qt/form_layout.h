#pragma once

// Building a form from its stored layout: a JSON resource ":/layouts/<name>" with the window's
// properties and its children in creation order. Every key must be one the toolkit knows for
// that class; an unknown class, property, colour or handler, or a malformed value, is an
// Exception that names the layout and the spot, so that a broken layout stops the start.

#include <string>

class QJsonObject;
class TForm;

void BuildFormFromLayout(TForm& form, const std::string& layoutName);

// The same from a layout already read, which layoutName names in failures.
void BuildFormFromLayout(TForm& form, const std::string& layoutName, const QJsonObject& layout);
