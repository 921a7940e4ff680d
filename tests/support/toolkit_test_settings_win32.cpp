#include "toolkit_test_settings.h"

#include "platform/toolkit/form.h"
#include "platform/toolkit/layout_parts.h"
#include "platform/toolkit/win32/form_window.h"

// In place of the toolkit's win32/text_height.cpp. The show request stays the system's: the
// tests hand it to a child process in its start-up information.

namespace {

int gTextHeightOverride = 0;

}  // namespace

void SetTextHeightOverride(int height) { gTextHeightOverride = height; }

int MeasuredTextHeight(const TForm& form)
{
    return gTextHeightOverride != 0 ? gTextHeightOverride : form.Window().Font().DigitHeight();
}
