#pragma once

// A top-level window built from a stored layout: the layout resource gives the window's and
// the controls' properties and names the handlers that the form has published; loading it
// creates the controls, binds the handlers, scales the controls to the window's font and sets
// the tab order. The client area scrolls when the controls reach past it. A form knows nothing
// of the program: its subclass publishes the handlers and binds its members by name.

#include "platform/toolkit/component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class TFormWindow;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TComponent {
public:
    // The window is made at once, hidden.
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    // Shows the window in its window state.
    void Show();

    // Asks the close hook first: a form whose closing ends the application (the main form)
    // stays as it is; any other form hides.
    void Close();

    // What closing asks of whoever made the form: true when that ends the application.
    using TCloseHook = std::function<bool(TForm& form)>;
    void SetCloseHook(TCloseHook hook) { closeHook_ = std::move(hook); }

    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state) { windowState_ = state; }

    void SetName(const std::string& name) override;

    // The handler published under that name, or null.
    const TNotifyEvent* FindHandler(const std::string& name) const;

    TFormWindow& Window() const { return *window_; }

    // Builds the window from the JSON text of a layout, which layoutName names in failures (see
    // LoadLayout).
    void LoadLayoutText(const std::string& layoutName, const std::string& jsonText);

protected:
    // Builds the window from the layout resource of that name (form_layout.h). An unknown class,
    // property or handler in it is an Exception.
    void LoadLayout(const std::string& resourceName);

    template <class TFormClass>
    void PublishHandler(const std::string& name, void (TFormClass::*handler)(TObject* Sender))
    {
        TFormClass* form = static_cast<TFormClass*>(this);
        AddHandler(name, [form, handler](TObject* Sender) { (form->*handler)(Sender); });
    }

    // Points member at the owned component of that name, which must be of class T.
    template <class T>
    void BindComponent(T*& member, const std::string& name)
    {
        member = dynamic_cast<T*>(FindComponent(name));
        if (!member)
            FailToBind(name);
    }

private:
    // The toolkit's own part of Close (qt/form.cpp, win32/form.cpp).
    void HideWindow();

    void AddHandler(const std::string& name, TNotifyEvent handler);
    [[noreturn]] void FailToBind(const std::string& name) const;

    // The toolkit's window, let go of once the controls are gone.
    struct TWindowDeleter {
        void operator()(TFormWindow* window) const;
    };
    std::unique_ptr<TFormWindow, TWindowDeleter> window_;
    std::map<std::string, TNotifyEvent> handlers_;
    TCloseHook closeHook_;
    TWindowState windowState_ = wsNormal;
};
