#pragma once

// The box that shows a failure: Qt's message box with the error icon, the text as given
// (plain, never rich text) and one OK button, modal over every window of the program. Qt sizes
// a box to its text and leaves a title bar room for little more than the caption's letters, so
// a window manager cuts a caption beside its icon and buttons; this box is always wide enough
// for its whole caption as well. It has that size before it is shown and keeps it: a window
// resized while the window manager is still framing it can be sent to the screen's corner (see
// the constructor). It decides nothing about what is shown.

#include <QMessageBox>

class TFailureBox : public QMessageBox {
public:
    TFailureBox(const QString& caption, const QString& text, QWidget* owner);

    // The width a title bar needs to show caption whole: the caption in the title bar's bold
    // font and, on either side of it, room for three buttons.
    static int CaptionWidth(const QString& caption);
};
