/*
 * Connects a label component to the widget that measures and draws its caption. SetCaption keeps
 * its own copy of the text and passes it on, and the widget then takes the size of that text.
 * Measuring and painting share the same text flags, so the size fits what is drawn.
 */
#include "platform/toolkit/label.h"

#include "form_window.h"
#include "label_widget.h"
#include "text_encoding.h"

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
    const RECT before{Left, Top, Left + Width, Top + Height};
    Width = size.cx;
    Height = size.cy;
    if (Form)
        Form->ControlChanged(*this, before);
}

void TLabelWidget::Paint(HDC dc, int dx, int dy) const
{
    const TWinFont* font = Font();
    if (!font)
        return;
    RECT rect{Left + dx, Top + dy, Left + dx + Width, Top + dy + Height};
    const HGDIOBJ previous = SelectObject(dc, font->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, font->Color());
    const std::wstring text = AnsiToWide(text_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, kTextFlags | DT_NOCLIP);
    SelectObject(dc, previous);
}

TLabel::TLabel(TComponent* Owner) : TControl(Owner, std::make_unique<TLabelWidget>()) {}

void TLabel::SetCaption(const std::string& caption)
{
    // An unchanged caption is neither measured nor redrawn.
    if (caption == caption_)
        return;
    caption_ = caption;
    Widget().SetText(caption_);
}

void TLabel::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    // Fitting afterwards replaces the given width and height by those of the text; only left and
    // top last.
    Widget().Fit();
}

// The cast holds because the constructor makes the implementation a TLabelWidget.
TLabelWidget& TLabel::Widget() const { return static_cast<TLabelWidget&>(Impl()); }
