/*
 * Gives a form its Qt window, whose close callback runs the form's Close, and shows it as
 * windowState_ says.
 */
#include "platform/toolkit/form.h"

#include "form_window.h"
#include "platform/exceptions/exceptions.h"

#include <QString>

TForm::TForm(TComponent* Owner) : TComponent(Owner), window_(new TFormWindow([this] { Close(); })) {}

// Deleting needs the complete TFormWindow, which form_window.h supplies here.
void TForm::TWindowDeleter::operator()(TFormWindow* window) const { delete window; }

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

void TForm::HideWindow() { window_->hide(); }

void TForm::SetName(const std::string& name)
{
    // Should the base throw, the window keeps its old object name.
    TComponent::SetName(name);
    window_->setObjectName(QString::fromStdString(name));
}
