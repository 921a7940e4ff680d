#include "component.h"

#include <algorithm>
#include <exception>

TComponent::TComponent(TComponent* Owner) : owner_(Owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        std::erase(owner_->components_, this);
}

void TComponent::SetName(const std::string& name) { name_ = name; }

TComponent* TComponent::FindComponent(const std::string& name) const
{
    const auto found = std::find_if(components_.begin(), components_.end(),
                                    [&](const TComponent* component) { return component->Name() == name; });
    return found == components_.end() ? nullptr : *found;
}

void TComponent::HandleFailure()
{
    if (owner_)
        owner_->HandleFailure();
    else
        // Nobody owns the chain who could show the failure, and Qt's code between the event
        // and its handler cannot carry it on, so it ends the process as an uncaught one would.
        std::terminate();
}

void TComponent::DestroyComponents()
{
    // Each component takes itself off the list as it goes.
    while (!components_.empty())
        delete components_.back();
}
