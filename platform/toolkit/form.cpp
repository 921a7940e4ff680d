#include "platform/toolkit/form.h"

#include "platform/exceptions/exceptions.h"

// The members of a form that every toolkit shares: the table of handlers that the form has
// published for its stored layout to name, and the failure to bind a member to a component.
// Making, showing and closing the window are the toolkit's own (qt/form.cpp, win32/form.cpp).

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
