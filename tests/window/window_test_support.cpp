/*
 * Modal dialogs are driven from a timer, because the test that opens one is blocked until it
 * closes. The driver starts polling in its constructor, so it has to exist before the call that
 * opens the dialog. CreateForm1 and DestroyForm1 share the global Form1 and both clear
 * ChosenFileName, so no test inherits a file chosen in an earlier one.
 */
#include "window_test_support.h"

#include "app/unit1.h"
#include "conversion/conversion_state.h"
#include "platform/exceptions/exceptions.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kActAgainAfter(500);

}  // namespace

TModalDriver::TModalDriver(std::function<void(QWidget& dialog)> act, std::chrono::milliseconds budget)
    : act_(std::move(act)), budget_(budget)
{
    // The budget runs from construction, so time spent before a dialog appears uses it up too.
    clock_.start();
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &TModalDriver::Poll);
    timer_.start();
}

void TModalDriver::Poll()
{
    if (clock_.elapsed() > budget_.count()) {
        GiveUp();
        return;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
        return;
    if (dialog == actedOn_ && sinceAct_.elapsed() < kActAgainAfter.count())
        return;
    // Recorded before act_ runs, since act_ may close the dialog. The QPointer turns null when a
    // dialog is destroyed, so a new one at the same address counts as fresh.
    actedOn_ = dialog;
    sinceAct_.start();
    ++acts_;
    act_(*dialog);
}

void TModalDriver::GiveUp()
{
    timer_.stop();
    timedOut_ = true;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
}

void PressReturn(QWidget& widget) { QTest::keyClick(widget.windowHandle(), Qt::Key_Return); }

QWidget* TopLevelNamed(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void CreateForm1()
{
    ChosenFileName.clear();
    Application->CreateForm(Form1);
}

void DestroyForm1()
{
    delete Form1;
    Form1 = nullptr;
    ChosenFileName.clear();
}

TStderrCapture::TStderrCapture()
{
    file_.open();
    // Text still buffered belongs to the old standard error, so it goes out before descriptor 2
    // changes.
    std::fflush(stderr);
    savedStderr_ = dup(STDERR_FILENO);
    dup2(file_.handle(), STDERR_FILENO);
}

TStderrCapture::~TStderrCapture()
{
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
}

QByteArray TStderrCapture::Text()
{
    std::fflush(stderr);
    // A second open by name reads from the start without moving the offset at which descriptor 2
    // writes.
    QFile written(file_.fileName());
    written.open(QIODevice::ReadOnly);
    return written.readAll();
}

void ThrowFailure(const QString& kind)
{
    if (kind == "EInOutError")
        throw EInOutError("File not found", 2);
    if (kind == "bad_alloc")
        throw std::bad_alloc();
    if (kind == "runtime_error")
        throw std::runtime_error("Disk on fire");
    if (kind == "int")
        throw 42;
    throw Exception(kind.toStdString());
}
