#pragma once

// A control's half on Qt: the widget that draws it, on the form's client area once the layout
// has put it there. The pointer clears itself should the widget go first with its window, so
// a control never deletes a widget twice. Labels draw in a TLabelWidget, buttons are a
// TButtonWidget whose clicked signal raises Click.

#include "platform/toolkit/control_impl.h"

#include <QPointer>
#include <QWidget>

class TControl;

struct TWidgetControl : TControlImpl {
    explicit TWidgetControl(QWidget* widget) : Widget(widget) {}
    ~TWidgetControl() override;

    int Left() const override { return Widget->x(); }
    int Top() const override { return Widget->y(); }
    int Width() const override { return Widget->width(); }
    int Height() const override { return Widget->height(); }
    void SetBounds(int left, int top, int width, int height) override;
    void SetName(const std::string& name) override;

    QPointer<QWidget> Widget;
};

// The widget behind a control of this toolkit.
QWidget& WidgetOf(const TControl& control);
