#include "platform/toolkit/button.h"

#include "platform/toolkit/control_impl.h"

TButton::TButton(TComponent* Owner) : TControl(Owner, MakeButtonImpl())
{
    Impl().Click = [this] { Click(); };
}

void TButton::SetCaption(const std::string& caption) { Impl().SetText(caption); }

void TButton::Click()
{
    if (!OnClick)
        return;
    // The toolkit's code between the press and this call cannot carry exceptions.
    try {
        OnClick(this);
    } catch (...) {
        HandleFailure();
    }
}
