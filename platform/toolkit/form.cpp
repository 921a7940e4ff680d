#include "platform/toolkit/form.h"

#include "platform/exceptions/exceptions.h"
#include "platform/toolkit/form_layout.h"
#include "platform/toolkit/layout_parts.h"

// The members of a form that every toolkit shares: what closing asks, the table of handlers
// that the form has published for its stored layout to name, and the failure to bind a member
// to a component. Making, showing and hiding the window are the toolkit's own (qt/form.cpp,
// win32/form.cpp).

TForm::~TForm()
{
    // The controls live in the form's window, so they go first.
    DestroyComponents();
}

void TForm::LoadLayout(const std::string& resourceName)
{
    LoadLayoutText(resourceName, ReadLayoutResource(resourceName));
}

void TForm::LoadLayoutText(const std::string& layoutName, const std::string& jsonText)
{
    BuildFormFromLayout({*this, *this, [this](const std::string& name) { return FindHandler(name); }}, layoutName,
                        jsonText);
}

void TForm::Close()
{
    if (!closeHook_ || !closeHook_(*this))
        HideWindow();
}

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
