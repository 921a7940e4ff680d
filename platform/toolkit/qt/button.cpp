#include "platform/toolkit/button.h"

#include "button_widget.h"
#include "control_impl.h"
#include "text_conversion.h"

TButton::TButton(TComponent* Owner) : TControl(Owner, std::make_unique<TControlImpl>(new TButtonWidget))
{
    QObject::connect(static_cast<TButtonWidget*>(Impl().Widget.data()), &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetCaption(const std::string& caption)
{
    static_cast<QPushButton*>(Impl().Widget.data())->setText(TextToQString(caption));
}

void TButton::Click()
{
    if (!OnClick)
        return;
    // Qt's code between the signal and this call is not built to carry exceptions.
    try {
        OnClick(this);
    } catch (...) {
        HandleFailure();
    }
}
