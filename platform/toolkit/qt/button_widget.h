#pragma once

// The widget that draws a push button. Whichever button has the focus is drawn as the default
// button, and Enter or Return without Shift, Ctrl or Alt presses it, as Space does; Esc presses
// nothing. It knows nothing of handlers: a press is Qt's clicked signal.

#include <QPushButton>

class TButtonWidget : public QPushButton {
public:
    TButtonWidget();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
