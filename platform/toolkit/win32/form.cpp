#include "platform/toolkit/form.h"

#include "application_window.h"
#include "form_window.h"
#include "platform/exceptions/exceptions.h"

TForm::TForm(TComponent* Owner)
    : TComponent(Owner), window_(std::make_unique<TFormWindow>(ApplicationWindowHandle(), [this] { Close(); }))
{
}

TForm::~TForm()
{
    // The controls' windows are children of the form's, so they go first.
    DestroyComponents();
}

void TForm::Show()
{
    switch (windowState_) {
    case wsMaximized:
        ShowWindow(window_->Handle(), SW_SHOWMAXIMIZED);
        break;
    case wsMinimized:
        ShowWindow(window_->Handle(), SW_SHOWMINNOACTIVE);
        break;
    case wsNormal:
        ShowWindow(window_->Handle(), SW_SHOWNORMAL);
        break;
    }
}

void TForm::Close()
{
    if (!closeHook_ || !closeHook_(*this))
        ShowWindow(window_->Handle(), SW_HIDE);
}

void TForm::SetName(const std::string& name) { TComponent::SetName(name); }

const TNotifyEvent* TForm::FindHandler(const std::string& name) const
{
    const auto found = handlers_.find(name);
    return found == handlers_.end() ? nullptr : &found->second;
}

void TForm::AddHandler(const std::string& name, TNotifyEvent handler) { handlers_[name] = std::move(handler); }

void TForm::FailToBind(const std::string& name) const
{
    throw Exception("The layout of " + Name() + " has no component " + name + " of the expected class");
}
