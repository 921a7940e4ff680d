#include "button_widget.h"

#include <QKeyEvent>

namespace {

bool IsEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

bool HasShiftCtrlOrAlt(const QKeyEvent& event)
{
    return (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

}  // namespace

TButtonWidget::TButtonWidget()
{
    // The default look follows the focus (below); Qt's own default handling would tie it to
    // a dialog instead.
    setAutoDefault(false);
}

void TButtonWidget::focusInEvent(QFocusEvent* event)
{
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButtonWidget::focusOutEvent(QFocusEvent* event)
{
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

void TButtonWidget::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(*event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    if (HasShiftCtrlOrAlt(*event)) {
        event->ignore();
        return;
    }
    click();
}
