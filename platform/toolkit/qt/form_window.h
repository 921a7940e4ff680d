#pragma once

// The top-level widget of a form. Its client area scrolls: the scrolled extents are the right
// and bottom edges of the controls placed on it, worked out again whenever a control moves,
// resizes, shows or hides, and a scroll bar comes up only when an extent exceeds the visible
// area. Nothing on it is moved to make room. Closing it by the title bar only asks, through closeRequest. The
// stored size is the outer one, frame and title bar included; the frame is known only once
// the window is on screen, so the size is fitted again whenever the frame changes.

#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

class TFormWindow : public QWidget {
public:
    explicit TFormWindow(std::function<void()> closeRequest);

    QWidget& ClientArea() const { return *clientArea_; }

    // Puts a control's widget on the client area and follows its bounds.
    void AddControl(QWidget& control);

    // Places the window's outer frame where it was designed to be, moved only as far as it
    // takes to keep it on the screen (see PlacedOnScreen).
    void SetOuterGeometry(const QRect& outer);

    // The height of "0" in the window's font: the measure the layouts were scaled by.
    int DigitHeight() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateScrollExtents();
    void FitOuterSize();

    std::function<void()> closeRequest_;
    QSize outerSize_;
    std::optional<QMargins> fittedFrame_;
    QScrollArea* scrollArea_;
    QWidget* clientArea_;
};
