/*
 * Answers the toolkit's two queries from file-local variables that outlive a single test, so a
 * changed value holds until a setter writes again.
 */
#include "toolkit_test_settings.h"

#include "platform/toolkit/form.h"
#include "platform/toolkit/layout_parts.h"
#include "platform/toolkit/qt/form_window.h"
#include "platform/toolkit/show_request.h"

// In place of the toolkit's qt/text_height.cpp and qt/show_request.cpp.

namespace {

int gTextHeightOverride = 0;
int gShowRequest = 10;

}  // namespace

void SetTextHeightOverride(int height) { gTextHeightOverride = height; }

void SetShowRequest(int request) { gShowRequest = request; }

int MeasuredTextHeight(const TForm& form)
{
    // Zero means no override, and the form's window then supplies its digit height.
    return gTextHeightOverride != 0 ? gTextHeightOverride : form.Window().DigitHeight();
}

int StartupShowRequest() { return gShowRequest; }
