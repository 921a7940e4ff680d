#pragma once

// A GDI font of a stored layout: a face at a negative character height in pixels, with
// DEFAULT_CHARSET and no style, and the colour its text is drawn in. It owns its handle and
// makes a new one when its height changes. Sizes in points go through the screen's density, as
// the layouts' fonts were sized at 96 pixels per inch.

#include "platform/toolkit/stored_layout.h"

#include <windows.h>

#include <string>

class TWinFont {
public:
    TWinFont(std::string face, int height, COLORREF color);
    ~TWinFont();
    TWinFont(const TWinFont&) = delete;
    TWinFont& operator=(const TWinFont&) = delete;

    HFONT Handle() const { return handle_; }
    const std::string& Face() const { return face_; }
    int Height() const { return height_; }
    COLORREF Color() const { return color_; }

    void SetHeight(int height);

    // The size in points at the screen's density, and a new height from one.
    int PointSize() const;
    void SetPointSize(int points);

    // The width and height of text drawn on one line in this font, "&" as a mnemonic prefix
    // and tabs expanded.
    SIZE TextSize(const std::string& text) const;

    // The height of "0" in this font: the measure the layouts were scaled by.
    int DigitHeight() const;

private:
    std::string face_;
    int height_;
    COLORREF color_;
    HFONT handle_ = nullptr;
};

// The screen's pixels per inch, vertically.
int ScreenPixelsPerInch();

COLORREF ColorOf(TLayoutColor color);
