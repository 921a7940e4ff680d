#include "platform/toolkit/application.h"

#include "platform/toolkit/caught_failure.h"
#include "platform/toolkit/show_request.h"

// The members of the application object that every toolkit shares: which form is the main
// one, what closing it means, the order of Run, that only a running loop is ended, and that
// whatever was caught is shown as an Exception. Opening the window system, showing a window,
// the event loop itself and the failure box are the toolkit's own (qt/application.cpp,
// win32/application.cpp).

TApplication* Application = nullptr;

TApplication::~TApplication()
{
    DestroyComponents();
    Application = nullptr;
}

void TApplication::Run()
{
    TForm* mainForm = MainForm();
    if (!mainForm)
        return;
    const int request = StartupShowRequest();
    mainForm->SetWindowState(RequestedWindowState(request, mainForm->WindowState()));
    ShowMainForm(*mainForm, request);
    running_ = true;
    RunEventLoop();
    running_ = false;
}

void TApplication::Terminate()
{
    if (running_)
        QuitEventLoop();
}

void TApplication::HandleException()
{
    PassCaughtFailure([this](const Exception& failure) { ShowException(failure); });
}

bool TApplication::CloseForm(TForm& form)
{
    if (MainForm() != &form)
        return false;
    Terminate();
    return true;
}

TForm* TApplication::MainForm() const
{
    for (TComponent* component : Components()) {
        if (auto* form = dynamic_cast<TForm*>(component))
            return form;
    }
    return nullptr;
}

TWindowState RequestedWindowState(int request, TWindowState otherwise)
{
    if (request == kShowMaximized)
        return wsMaximized;
    if (request == kShowMinimized)
        return wsMinimized;
    return otherwise;
}
