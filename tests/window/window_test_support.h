#pragma once

// What the window tests share: the main function that makes the one application object, a
// driver for modal dialogs that block inside a click, the form fixture, a capture of the
// process's standard error, and failures of every kind to throw. Every wait has a time budget, so a failing test fails,
// not hangs.

#include "platform/toolkit/application.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>

// Throws a failure of the kind named: "EInOutError" (File not found, code 2), "bad_alloc",
// "runtime_error" (Disk on fire), "int" (no exception class at all), or else an Exception whose
// message is the name itself.
[[noreturn]] void ThrowFailure(const QString& kind);

// Runs the tests of TestClass with the toolkit's application object, as the program has it.
#define WINDOW_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        TApplication application(argc, argv);                                                                          \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// Acts on the modal dialog that comes up while it is alive, once the dialog is visible and
// active; acts again when the dialog is still up a while later (a fresh dialog sometimes
// misses the first key). When the budget runs out it rejects whatever modal dialog is up.
class TModalDriver : public QObject {
public:
    explicit TModalDriver(std::function<void(QWidget& dialog)> act,
                          std::chrono::milliseconds budget = std::chrono::seconds(10));

    int Acts() const { return acts_; }
    bool TimedOut() const { return timedOut_; }

private:
    void Poll();
    void GiveUp();

    std::function<void(QWidget&)> act_;
    std::chrono::milliseconds budget_;
    QTimer timer_;
    QElapsedTimer clock_;
    QElapsedTimer sinceAct_;
    QPointer<QWidget> actedOn_;
    int acts_ = 0;
    bool timedOut_ = false;
};

// Presses Return in the widget's window, as a person confirming a box would.
void PressReturn(QWidget& widget);

// The top-level widget with that object name, or null.
QWidget* TopLevelNamed(const char* name);

// Shows the window and waits until it is the active one.
bool ShowActive(QWidget& window);

// Creates TForm1 into Form1 for a test and destroys it afterwards.
void CreateForm1();
void DestroyForm1();

// Sends everything written to file descriptor 2 into a temporary file while it lives.
class TStderrCapture {
public:
    TStderrCapture();
    ~TStderrCapture();
    TStderrCapture(const TStderrCapture&) = delete;
    TStderrCapture& operator=(const TStderrCapture&) = delete;

    QByteArray Text();

private:
    QTemporaryFile file_;
    int savedStderr_;
};
