/*
 * Keeps the widget as large as its text: a new text or font is measured again with the same flags
 * that painting uses, so the two agree. A new text is also announced to accessibility tools,
 * without its mnemonic marks.
 */
#include "label_widget.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

namespace {

constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs;

}  // namespace

TLabelWidget::TLabelWidget() { Fit(); }

void TLabelWidget::SetText(const QString& text)
{
    // Taken before text_ changes, because the update event below needs both the old and the new
    // shown text.
    const QString shownBefore = ShownText();
    text_ = text;
    Fit();
    update();
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleTextUpdateEvent textChanged(this, 0, shownBefore, ShownText());
    QAccessible::updateAccessibility(&textChanged);
}

QString TLabelWidget::ShownText() const
{
    // As Qt draws with Qt::TextShowMnemonic: "&" shows the character after it, and a "&" at
    // the very end shows nothing.
    QString shown;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        // The ++i steps past the mark, so the character after it is added even if it is another
        // "&": "A&&B" gives "A&B" and "Save &As" gives "Save As".
        if (text_[i] == u'&' && ++i == text_.size())
            break;
        shown += text_[i];
    }
    return shown;
}

void TLabelWidget::Fit() { resize(fontMetrics().size(kTextFlags, text_.isEmpty() ? QStringLiteral(" ") : text_)); }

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
