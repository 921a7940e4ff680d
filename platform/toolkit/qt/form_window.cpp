#include "form_window.h"

#include "screen_placement.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace {

bool IsBoundsEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        return true;
    default:
        return false;
    }
}

// A control counts unless it was hidden on purpose; before the window is first shown every
// control is still hidden by Qt.
bool IsShownWithWindow(const QWidget& control)
{
    return !control.isHidden() || !control.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

}  // namespace

TFormWindow::TFormWindow(std::function<void()> closeRequest)
    : closeRequest_(std::move(closeRequest)), scrollArea_(new QScrollArea(this)), clientArea_(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(clientArea_);
    setAutoFillBackground(true);
}

void TFormWindow::AddControl(QWidget& control)
{
    control.setParent(clientArea_);
    control.installEventFilter(this);
    UpdateScrollExtents();
}

void TFormWindow::SetOuterGeometry(const QRect& outer)
{
    const QRect placed = PlacedOnScreen(outer);
    outerSize_ = placed.size();
    move(placed.topLeft());
    resize(outerSize_);
}

bool TFormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Move)
        FitOuterSize();
    return QWidget::event(event);
}

// Only a changed frame refits, so a size the user gave the window stays.
void TFormWindow::FitOuterSize()
{
    if (!windowHandle() || windowState() != Qt::WindowNoState)
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (fittedFrame_ == frame)
        return;
    fittedFrame_ = frame;
    resize(outerSize_.shrunkBy(frame));
}

void TFormWindow::closeEvent(QCloseEvent* event)
{
    // The form decides: the main form ends the application and stays on screen until then.
    event->ignore();
    closeRequest_();
}

bool TFormWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (IsBoundsEvent(*event))
        UpdateScrollExtents();
    return QWidget::eventFilter(watched, event);
}

void TFormWindow::UpdateScrollExtents()
{
    QSize extents(0, 0);
    for (QWidget* control : clientArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (IsShownWithWindow(*control))
            extents = extents.expandedTo(QSize(control->x() + control->width(), control->y() + control->height()));
    }
    clientArea_->setMinimumSize(extents);
    // The scroll area refits its widget only when it is resized itself; shrunken extents must
    // be brought to it, or the scroll bars would keep the old range.
    clientArea_->resize(extents.expandedTo(scrollArea_->viewport()->size()));
}

int TFormWindow::DigitHeight() const
{
    return QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
}
