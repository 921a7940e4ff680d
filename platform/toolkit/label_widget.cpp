/*
 * Paints a caption on one line and keeps the widget as large as that text, measuring and drawing
 * with the same flags so that the two agree.
 */
#include "label_widget.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs;

} // namespace

TLabelWidget::TLabelWidget() { Fit(); }

void TLabelWidget::SetText(const QString& text)
{
    text_ = text;
    Fit();
    update();
}

void TLabelWidget::Fit()
{
    // An empty caption is measured as a space, which keeps a line's height.
    resize(fontMetrics().size(kTextFlags, text_.isEmpty() ? QStringLiteral(" ") : text_));
}

void TLabelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | kTextFlags, text_);
}

void TLabelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        Fit();
    QWidget::changeEvent(event);
}
