#include "failure_box.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

namespace {

// The icon and the minimize, maximize and close buttons of a title bar, each about as wide as
// the bar is high; two more such squares cover the padding around the caption.
constexpr int kTitleBarSquares = 6;
constexpr int kTitleBarPadding = 8;

}  // namespace

TFailureBox::TFailureBox(const QString& caption, const QString& text, QWidget* owner)
    : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
}

int TFailureBox::CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int barHeight = metrics.height() + kTitleBarPadding;
    return metrics.horizontalAdvance(caption) + kTitleBarSquares * barHeight;
}

bool TFailureBox::event(QEvent* event)
{
    // Qt fits the box to its contents, and on showing it centres it over its owner, whenever
    // it is shown or laid out again; widen it after that, about the same centre.
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
        const int growth = CaptionWidth(windowTitle()) - width();
        if (growth > 0) {
            setFixedWidth(width() + growth);
            if (event->type() == QEvent::Show)
                move(x() - growth / 2, y());
        }
    }
    return handled;
}
