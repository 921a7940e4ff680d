#pragma once

// The widget behind a control. The pointer clears itself should the widget go first with its
// window, so a control never deletes a widget twice.

#include <QPointer>
#include <QWidget>

struct TControlImpl {
    explicit TControlImpl(QWidget* widget) : Widget(widget) {}

    QPointer<QWidget> Widget;
};
