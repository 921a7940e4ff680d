#include "failure_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLayout>

namespace {

// The icon and the minimize, maximize and close buttons of a title bar are each about as wide
// as the bar is high. A bar that centres its caption over its whole width (GNOME's, and Qt's
// own on a Wayland compositor that draws none) needs the three buttons' room on both sides of
// it; two more such squares cover the padding around the caption.
constexpr int kTitleBarSquares = 8;
constexpr int kTitleBarPadding = 8;

}  // namespace

TFailureBox::TFailureBox(const QString& caption, const QString& text, QWidget* owner)
    : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    // Qt fits the box to its widest row whenever it is shown or laid out again, and centres it
    // over its owner with that width. A row of buttons as wide as the caption needs makes every
    // fitting give the same width. Widening the box after Qt's fitting made the two take turns
    // once the box was on screen; each resize sent Qt's idea of the box's place to the window
    // system, and while a window manager is still framing a new window that place is briefly
    // the corner of the frame it starts in: the box went to the screen's top-left corner, its
    // title bar off the screen.
    auto* buttons = findChild<QDialogButtonBox*>();
    if (buttons && layout()) {
        const QMargins margins = layout()->contentsMargins();
        buttons->setMinimumWidth(CaptionWidth(caption) - margins.left() - margins.right());
    }
}

int TFailureBox::CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() + kTitleBarPadding;
    return metrics.horizontalAdvance(caption) + kTitleBarSquares * barHeight;
}
