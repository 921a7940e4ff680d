#pragma once

// A push button on a form. It raises OnClick on a mouse click and on Enter or Space while it
// has the focus; whatever escapes the handler goes up its owner chain to the failure display
// and never further. The focused button is drawn as the default one. The caption is 8-bit text.

#include "platform/toolkit/control.h"

#include <string>

class TButton : public TControl {
public:
    explicit TButton(TComponent* Owner);

    void SetCaption(const std::string& caption);

    TNotifyEvent OnClick;

private:
    void Click();
};
