#include "accessibility.h"

#include "form_window.h"
#include "label_widget.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

// A label as static text. Its text can be read whole or piece by piece; it has no caret and
// no selection, as nothing in it can be edited or selected.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TLabelAccessible(TLabelWidget& label) : QAccessibleWidget(&label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? Shown() : QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return Shown().mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return static_cast<int>(Shown().size()); }

    QRect characterRect(int offset) const override
    {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size())
            return QRect();
        const QFontMetrics metrics(widget()->font());
        const QRect inLabel(metrics.horizontalAdvance(shown.left(offset)), 0,
                            metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return inLabel.translated(widget()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point))
                return offset;
        }
        return -1;
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One run of text without attributes of its own.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

private:
    QString Shown() const { return static_cast<const TLabelWidget*>(widget())->ShownText(); }
};

QAccessibleInterface* ToolkitInterface(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<TLabelWidget*>(object))
        return new TLabelAccessible(*label);
    if (auto* window = dynamic_cast<TFormWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);  // named by its caption
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(ToolkitInterface); }
