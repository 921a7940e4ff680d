#pragma once

// The application object, one per process, reached as Application. It opens the window
// system (with the window system's own translations, and keeping none of its user
// settings), takes the locale from the environment (Qt's own texts follow it), derives the
// application title from the program file's name and carries the icon MAINICON. It creates
// forms (the first one becomes the main form), runs the event loop until the main form is
// closed, and shows every failure that escapes an event handler in the failure display. It
// installs no hooks of the program.

#include "platform/toolkit/component.h"
#include "platform/toolkit/form.h"

#include <memory>
#include <string>
#include <type_traits>

class Exception;
struct TApplicationImpl;

class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The program installs no initialization hook, so there is nothing to call.
    void Initialize() {}

    // Creates a form owned by the application into reference; reference stays null when the
    // construction fails, and the failure goes on to the caller.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        static_assert(std::is_base_of_v<TForm, TFormClass>);
        reference = nullptr;
        reference = new TFormClass(this);
        reference->SetCloseHook([this](TForm& form) { return CloseForm(form); });
    }

    // Shows the main form as the start-up show request says (Linux hands a program none, so
    // it shows normally) and runs the event loop until
    // the main form is closed. Returns at once when there is no main form.
    void Run();

    // Ends the event loop once the current handler has returned.
    void Terminate();

    // The first form created by the application that still exists.
    TForm* MainForm() const;

    const std::string& Title() const { return title_; }

    // The failure display: the message (see FailureDisplayText) in a box captioned with the
    // title, with one OK button and the error icon, modal over the program's windows. Returns
    // when the user has closed it, with the active window and the focus as before.
    void ShowException(const Exception& failure);

    // Shows the failure being handled; call only inside a catch block.
    void HandleException();

    // The root of every owner chain: a failure from a form or a control is shown here.
    void HandleFailure() override { HandleException(); }

private:
    // Closing the main form ends the event loop and leaves the window as it is; true then.
    bool CloseForm(TForm& form);

    // The toolkit's own parts of Run and Terminate (qt/application.cpp, win32/application.cpp).
    // Shows the main form, in the window state already set from the start-up show request.
    void ShowMainForm(TForm& mainForm, int showRequest);
    // Takes and dispatches messages until QuitEventLoop; every failure that escapes a message's
    // handling goes to HandleException, and the loop goes on.
    void RunEventLoop();
    // Has the running event loop end once the current handler has returned.
    void QuitEventLoop();

    // The window system's own application object, which only the implementation knows; the
    // toolkit lets go of it once the forms are gone.
    struct TImplDeleter {
        void operator()(TApplicationImpl* impl) const;
    };
    std::unique_ptr<TApplicationImpl, TImplDeleter> impl_;
    std::string title_;
    bool running_ = false;
};

extern TApplication* Application;
