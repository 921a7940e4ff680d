/*
 * Remembers the caption to skip needless redraws, and refits the label after each new rectangle so
 * that only its corner holds.
 */
#include "platform/toolkit/label.h"

#include "platform/toolkit/control_impl.h"

TLabel::TLabel(TComponent* Owner) : TControl(Owner, MakeLabelImpl()) {}

void TLabel::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Impl().SetText(caption_);
}

void TLabel::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    Impl().Fit();
}
