#include "platform/toolkit/application.h"

#include "platform/toolkit/show_request.h"

// The members of the application object that every toolkit shares: which form is the main
// one, and what closing it means. Opening the window system, the event loop and the failure
// display are the toolkit's own (qt/application.cpp, win32/application.cpp).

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
