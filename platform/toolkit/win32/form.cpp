#include "platform/toolkit/form.h"

#include "application_window.h"
#include "form_window.h"
#include "platform/exceptions/exceptions.h"

TForm::TForm(TComponent* Owner)
    : TComponent(Owner), window_(new TFormWindow(ApplicationWindowHandle(), [this] { Close(); }))
{
}

void TForm::TWindowDeleter::operator()(TFormWindow* window) const { delete window; }

void TForm::Show()
{
    // The show command of each window state, in the order of TWindowState. A minimized form
    // does not take the activation.
    static constexpr int kShowCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
    ShowWindow(window_->Handle(), kShowCommands[windowState_]);
}

void TForm::HideWindow() { ShowWindow(window_->Handle(), SW_HIDE); }

void TForm::SetName(const std::string& name) { TComponent::SetName(name); }
