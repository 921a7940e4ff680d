/*
 * Forwards a control's geometry to the toolkit half it owns and stores no rectangle itself, so
 * each read asks that half afresh.
 */
#include "platform/toolkit/control.h"

#include "platform/toolkit/control_impl.h"

TControl::TControl(TComponent* Owner, std::unique_ptr<TControlImpl> impl) : TComponent(Owner), impl_(std::move(impl)) {}

// Defined here, where TControlImpl is complete, as unique_ptr needs to delete it.
TControl::~TControl() = default;

int TControl::Left() const { return impl_->Left(); }

int TControl::Top() const { return impl_->Top(); }

int TControl::Width() const { return impl_->Width(); }

int TControl::Height() const { return impl_->Height(); }

void TControl::SetBounds(int left, int top, int width, int height) { impl_->SetBounds(left, top, width, height); }

void TControl::SetName(const std::string& name)
{
    TComponent::SetName(name);
    impl_->SetName(name);
}
