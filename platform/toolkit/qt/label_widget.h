#pragma once

// The widget that draws a label: its text on one line in the widget's font and its palette's
// window-text colour, each single "&" drawn as an underline of the character after it and
// "&&" as one "&". It sizes itself to that text (an empty text measures as one space) and
// keeps its top-left corner, and tells screen readers when the text changes. It takes no focus
// and has no buddy: "&" marks no shortcut here.

#include <QWidget>

class TLabelWidget : public QWidget {
public:
    TLabelWidget();

    void SetText(const QString& text);

    // The text as it is drawn: the "&" marks taken out, all of it, however much of the label
    // is scrolled out of view.
    QString ShownText() const;

    // Takes the size of the text as drawn, keeping the position.
    void Fit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
};
