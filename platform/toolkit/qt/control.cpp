/*
 * Passes a control's bounds and name through to its Qt widget, which alone holds the bounds, so
 * reading them needs a living widget.
 */
#include "platform/toolkit/control.h"

#include "control_impl.h"

#include <QString>

TControl::TControl(TComponent* Owner, std::unique_ptr<TControlImpl> impl) : TComponent(Owner), impl_(std::move(impl)) {}

TControl::~TControl() { delete impl_->Widget.data(); }

int TControl::Left() const { return impl_->Widget->x(); }

int TControl::Top() const { return impl_->Widget->y(); }

int TControl::Width() const { return impl_->Widget->width(); }

int TControl::Height() const { return impl_->Widget->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    impl_->Widget->setGeometry(left, top, width, height);
}

// The widget's object name follows the component's; fromStdString reads the bytes as UTF-8.
void TControl::SetName(const std::string& name)
{
    TComponent::SetName(name);
    impl_->Widget->setObjectName(QString::fromStdString(name));
}
