/*
 * Looks a class name up in a fixed table of creating functions and calls the one found, which
 * makes the component with the given owner.
 */
#include "component_registry.h"

#include "platform/toolkit/button.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"

#include <map>

namespace {

template <class T>
TComponent* Create(TComponent& owner)
{
    return new T(&owner);
}

using TFactory = TComponent* (*)(TComponent& owner);

// Built on the first call, so it does not depend on the order in which static objects are set up.
const std::map<std::string, TFactory>& Factories()
{
    static const std::map<std::string, TFactory> factories = {
        {"TButton", Create<TButton>},
        {"TLabel", Create<TLabel>},
        {"TOpenDialog", Create<TOpenDialog>},
    };
    return factories;
}

} // namespace

TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner)
{
    const auto found = Factories().find(className);
    return found == Factories().end() ? nullptr : found->second(owner);
}
