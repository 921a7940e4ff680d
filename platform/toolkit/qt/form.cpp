/*
 * Shows, hides and names a form's window; the window's close request comes back to Close through
 * the callback given in the constructor.
 */
#include "platform/toolkit/form.h"

#include "form_window.h"
#include "platform/exceptions/exceptions.h"

#include <QString>

TForm::TForm(TComponent* Owner) : TComponent(Owner), window_(std::make_unique<TFormWindow>([this] { Close(); })) {}

TForm::~TForm()
{
    // The controls' widgets live in the window, so they go first.
    DestroyComponents();
}

void TForm::Show()
{
    switch (windowState_) {
    case wsMaximized:
        window_->showMaximized();
        break;
    case wsMinimized:
        window_->showMinimized();
        break;
    case wsNormal:
        window_->showNormal();
        break;
    }
}

// The hook is asked first, and a true result keeps the window as it is. Hiding destroys nothing,
// so Show can bring the form back.
void TForm::Close()
{
    if (!closeHook_ || !closeHook_(*this))
        window_->hide();
}

void TForm::SetName(const std::string& name)
{
    TComponent::SetName(name);
    window_->setObjectName(QString::fromStdString(name));
}
