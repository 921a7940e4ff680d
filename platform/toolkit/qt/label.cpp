/*
 * Passes a label's caption and bounds on to its Qt widget, which takes its size from the text.
 */
#include "platform/toolkit/label.h"

#include "control_impl.h"
#include "label_widget.h"
#include "text_conversion.h"

TLabel::TLabel(TComponent* Owner) : TControl(Owner, std::make_unique<TControlImpl>(new TLabelWidget)) {}

void TLabel::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Widget().SetText(TextToQString(caption_));
}

void TLabel::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    // Fit comes last so that the text's size replaces the width and height just set.
    Widget().Fit();
}

TLabelWidget& TLabel::Widget() const { return static_cast<TLabelWidget&>(*Impl().Widget); }
