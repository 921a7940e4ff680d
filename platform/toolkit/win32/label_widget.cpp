#include "label_widget.h"

#include "form_window.h"
#include "system_text.h"

namespace {

constexpr UINT kTextFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_LEFT | DT_TOP;

}  // namespace

void TLabelWidget::SetText(const std::string& text)
{
    text_ = text;
    Fit();
}

void TLabelWidget::Fit()
{
    const TWinFont* font = Font();
    if (!font)
        return;
    const SIZE size = font->TextSize(text_.empty() ? std::string(" ") : text_);
    // The old bounds are taken before the size changes, so the form can also redraw what a shorter
    // caption uncovers.
    const RECT before = Bounds();
    CX = size.cx;
    CY = size.cy;
    if (Form)
        Form->ControlChanged(*this, before);
}

void TLabelWidget::Paint(HDC dc, int dx, int dy) const
{
    const TWinFont* font = Font();
    if (!font)
        return;
    RECT rect{X + dx, Y + dy, X + dx + CX, Y + dy + CY};
    const HGDIOBJ previous = SelectObject(dc, font->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, font->Color());
    const std::wstring text = WideFromText(text_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, kTextFlags | DT_NOCLIP);
    SelectObject(dc, previous);
}

std::unique_ptr<TControlImpl> MakeLabelImpl() { return std::make_unique<TLabelWidget>(); }
