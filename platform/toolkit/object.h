#pragma once

// The root of the toolkit's class tree and the shape of its event handlers. A handler gets
// the object that raised the event and returns nothing; forms publish their handlers in this
// shape so that a stored layout can name them. Nothing here knows about windows.

#include <functional>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
