#include "accessibility.h"

#include "form_window.h"
#include "label_widget.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>

namespace {

// The controls on a form's client area in the order a reader takes them: line by line from the
// top, each line from the left. Windows of their own are no part of it, as with Qt.
QWidgetList InReadingOrder(const QWidget& clientArea)
{
    QWidgetList controls;
    for (QWidget* control : clientArea.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow())
            controls.append(control);
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return controls;
}

bool OnOneLine(const QWidget& a, const QWidget& b) { return a.y() < b.y() + b.height() && b.y() < a.y() + a.height(); }

// The control a caption labels: a label whose text ends in ":" labels the nearest control that
// starts to its right on its line, as a form is read ("Файло:" and the path beside it). Null
// for any other label.
QWidget* LabelledControl(const TLabelWidget& caption)
{
    if (!caption.ShownText().endsWith(u':') || !caption.parentWidget())
        return nullptr;
    QWidget* nearest = nullptr;
    for (QWidget* control : InReadingOrder(*caption.parentWidget())) {
        if (control != &caption && OnOneLine(*control, caption) && control->x() >= caption.x() &&
            (!nearest || control->x() < nearest->x()))
            nearest = control;
    }
    return nearest;
}

// The caption that labels control, or null.
TLabelWidget* CaptionOf(const QWidget& control)
{
    if (!control.parentWidget())
        return nullptr;
    for (QWidget* sibling : InReadingOrder(*control.parentWidget())) {
        auto* caption = dynamic_cast<TLabelWidget*>(sibling);
        if (caption && LabelledControl(*caption) == &control)
            return caption;
    }
    return nullptr;
}

using TRelations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// The relation of other to widget (other labels it, or is labelled by it), added when asked for.
void AddRelation(TRelations& relations, QWidget* other, QAccessible::Relation relation, QAccessible::Relation match)
{
    if (!other || !(match & relation))
        return;
    if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(other))
        relations.append({node, relation});
}

// A form's client area, which tells its controls in reading order whatever the order they were
// made in.
class TClientAreaAccessible : public QAccessibleWidget {
public:
    explicit TClientAreaAccessible(QWidget& clientArea) : QAccessibleWidget(&clientArea) {}

    int childCount() const override { return static_cast<int>(InReadingOrder(*widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList controls = InReadingOrder(*widget());
        return index >= 0 && index < controls.size() ? QAccessible::queryAccessibleInterface(controls.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return static_cast<int>(InReadingOrder(*widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }
};

// A label as static text. Its text can be read whole or piece by piece; it has no caret and
// no selection, as nothing in it can be edited or selected.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TLabelAccessible(TLabelWidget& label) : QAccessibleWidget(&label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? Shown() : QAccessibleWidget::text(kind);
    }

    // A caption is the label of the control it labels, and that control is labelled by it.
    TRelations relations(QAccessible::Relation match) const override
    {
        TRelations relations = QAccessibleWidget::relations(match);
        const auto& label = static_cast<const TLabelWidget&>(*widget());
        AddRelation(relations, LabelledControl(label), QAccessible::Labelled, match);
        AddRelation(relations, CaptionOf(label), QAccessible::Label, match);
        return relations;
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
    auto* widget = qobject_cast<QWidget*>(object);
    auto* form = widget ? dynamic_cast<TFormWindow*>(widget->window()) : nullptr;
    if (form && widget == &form->ClientArea())
        return new TClientAreaAccessible(*widget);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(ToolkitInterface); }
