#include "form_window.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/layout_parts.h"

// Alone in its file, so that a window test can link its own measure in its place.
int MeasuredTextHeight(const TForm& form) { return form.Window().DigitHeight(); }
