/*
 * Gives a form its Win32 window and shows, hides and tears it down. The title bar's close request
 * comes back through the lambda to Close, which hides the window and leaves the form object alive.
 */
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
    // A hook that returns true keeps the window from being hidden here.
    if (!closeHook_ || !closeHook_(*this))
        ShowWindow(window_->Handle(), SW_HIDE);
}

void TForm::SetName(const std::string& name) { TComponent::SetName(name); }
