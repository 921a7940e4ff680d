#pragma once

// A label on Win32 has no window: its form draws the caption on one line in the label's font
// and colour, on the form's own background, each single "&" as an underline of the character
// after it and "&&" as one "&". The label takes the size of that text (an empty caption
// measures as one space) and keeps its top-left corner.

#include "control_impl.h"

#include <string>

class TLabelWidget : public TWinControl {
public:
    void SetText(const std::string& text) override;
    const std::string& Text() const { return text_; }

    // Takes the size of the caption as drawn, keeping the position.
    void Fit() override;

    void Paint(HDC dc, int dx, int dy) const override;
    void FontChanged() override { Fit(); }

private:
    std::string text_;
};
