#include "fonts.h"

#include "system_text.h"

namespace {

HFONT MakeFont(const std::string& face, int height)
{
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, WideFromText(face).c_str());
}

// A screen device context with the font selected while it lives.
class TScreenContext {
public:
    explicit TScreenContext(HFONT font) : dc_(GetDC(nullptr)), previous_(SelectObject(dc_, font)) {}
    ~TScreenContext()
    {
        // The earlier object goes back first, as a font must not be deleted while a context still
        // has it selected.
        SelectObject(dc_, previous_);
        ReleaseDC(nullptr, dc_);
    }
    TScreenContext(const TScreenContext&) = delete;
    TScreenContext& operator=(const TScreenContext&) = delete;

    HDC Handle() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace

// handle_ is made from the member face_, since the parameter has been moved from by then.
TWinFont::TWinFont(std::string face, int height, COLORREF color)
    : face_(std::move(face)), height_(height), color_(color), handle_(MakeFont(face_, height_))
{
}

TWinFont::~TWinFont() { DeleteObject(handle_); }

void TWinFont::SetHeight(int height)
{
    if (height == height_)
        return;
    // A handle taken earlier from Handle() is no longer valid after this, so users of the font
    // must fetch the new one.
    HFONT made = MakeFont(face_, height);
    DeleteObject(handle_);
    handle_ = made;
    height_ = height;
}

// The sign turns a negative height into positive points: at 96 pixels per inch -11 gives 8.25,
// rounded to 8, and SetPointSize(8) leads back to -11.
int TWinFont::PointSize() const { return -MulDiv(height_, 72, ScreenPixelsPerInch()); }

void TWinFont::SetPointSize(int points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch(), 72)); }

SIZE TWinFont::TextSize(const std::string& text) const
{
    TScreenContext dc(handle_);
    RECT rect{0, 0, 0, 0};
    const std::wstring wide = WideFromText(text);
    DrawTextW(dc.Handle(), wide.c_str(), static_cast<int>(wide.size()), &rect,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_TOP);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int TWinFont::DigitHeight() const
{
    TScreenContext dc(handle_);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc.Handle(), L"0", 1, &size);
    return size.cy;
}

int ScreenPixelsPerInch()
{
    HDC dc = GetDC(nullptr);
    const int density = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return density;
}

COLORREF ColorOf(TLayoutColor color)
{
    switch (color) {
    case TLayoutColor::BtnFace:
        return GetSysColor(COLOR_BTNFACE);
    case TLayoutColor::WindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    case TLayoutColor::Red:
        return RGB(255, 0, 0);
    case TLayoutColor::Blue:
        return RGB(0, 0, 255);
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}
