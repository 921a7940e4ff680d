/*
 * Puts a Qt label or button behind the toolkit's controls, forwarding text, bounds and name to a
 * widget that its implementation creates and deletes. The Make functions hand these out as
 * TControlImpl, and WidgetOf leads from a control back to its widget.
 */
#include "control_impl.h"

#include "button_widget.h"
#include "label_widget.h"
#include "platform/toolkit/control.h"
#include "text_conversion.h"

namespace {

struct TLabelControl : TWidgetControl {
    TLabelControl() : TWidgetControl(new TLabelWidget) {}

    void SetText(const std::string& text) override { Label().SetText(TextToQString(text)); }
    void Fit() override { Label().Fit(); }

    // The cast holds because the constructor put a TLabelWidget there.
    TLabelWidget& Label() const { return static_cast<TLabelWidget&>(*Widget); }
};

struct TButtonControl : TWidgetControl {
    TButtonControl() : TWidgetControl(new TButtonWidget)
    {
        // The lambda keeps this; the base destructor deletes the button, which ends the
        // connection.
        QObject::connect(static_cast<TButtonWidget*>(Widget.data()), &QPushButton::clicked, [this] {
            if (Click)
                Click();
        });
    }

    void SetText(const std::string& text) override { static_cast<QPushButton&>(*Widget).setText(TextToQString(text)); }
};

}  // namespace

TWidgetControl::~TWidgetControl() { delete Widget.data(); }

void TWidgetControl::SetBounds(int left, int top, int width, int height)
{
    Widget->setGeometry(left, top, width, height);
}

void TWidgetControl::SetName(const std::string& name) { Widget->setObjectName(QString::fromStdString(name)); }

// The cast is unchecked: the control's implementation must be a TWidgetControl, as those made
// below are.
QWidget& WidgetOf(const TControl& control) { return *static_cast<TWidgetControl&>(control.Impl()).Widget; }

std::unique_ptr<TControlImpl> MakeLabelImpl() { return std::make_unique<TLabelControl>(); }

std::unique_ptr<TControlImpl> MakeButtonImpl() { return std::make_unique<TButtonControl>(); }
