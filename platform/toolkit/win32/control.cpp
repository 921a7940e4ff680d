/*
 * Keeps a control's rectangle in its TControlImpl and tells the form, if there is one, when it
 * changes or the control goes.
 */
#include "platform/toolkit/control.h"

#include "control_impl.h"
#include "form_window.h"

const TWinFont* TControlImpl::Font() const
{
    if (OwnFont)
        return OwnFont.get();
    return Form ? &Form->Font() : nullptr;
}

TControl::TControl(TComponent* Owner, std::unique_ptr<TControlImpl> impl) : TComponent(Owner), impl_(std::move(impl)) {}

TControl::~TControl()
{
    // The form lets go of the control first, while its window still exists.
    if (impl_->Form)
        impl_->Form->RemoveControl(*impl_);
    if (impl_->Handle)
        DestroyWindow(impl_->Handle);
}

int TControl::Left() const { return impl_->Left; }

int TControl::Top() const { return impl_->Top; }

int TControl::Width() const { return impl_->Width; }

int TControl::Height() const { return impl_->Height; }

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Taken before the fields are overwritten, since the form is given the old rectangle; Left 10
    // and Width 75 make its right edge 85.
    const RECT before{impl_->Left, impl_->Top, impl_->Left + impl_->Width, impl_->Top + impl_->Height};
    impl_->Left = left;
    impl_->Top = top;
    impl_->Width = width;
    impl_->Height = height;
    if (impl_->Form)
        impl_->Form->ControlChanged(*impl_, before);
}

void TControl::SetName(const std::string& name) { TComponent::SetName(name); }
