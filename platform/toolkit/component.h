#pragma once

// A named object that owns other components: whatever is created with an owner is destroyed
// with it, the most recently created first, and can be found by its name. It neither draws
// nor handles events; those belong to controls and forms. A failure that escapes an event
// handler goes up the owner chain to whoever is at its root to be shown there.

#include "platform/toolkit/object.h"

#include <string>
#include <vector>

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name);

    // The owned component of that name, or null.
    TComponent* FindComponent(const std::string& name) const;
    const std::vector<TComponent*>& Components() const { return components_; }

    // Hands the failure being handled (call only inside a catch block) to the root of the
    // owner chain, which shows it; the application is that root in a running program.
    virtual void HandleFailure();

protected:
    void DestroyComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};
