#pragma once

// Qt's application object as the toolkit runs it. Every event passes through notify, which
// hands whatever a receiver throws to the failure handler it was opened with instead of letting it unwind
// through Qt; a locale change reported by Qt takes the locale from the environment again and
// re-reads the lead bytes. Opening it chooses the window system first (window_system.h) and keeps
// the session folders clean (session_files.h); without a window system it is a clean exit, not
// an abort.

#include <QApplication>

#include <functional>
#include <memory>

class TQtApplication : public QApplication {
public:
    // Makes the application object. When Qt cannot open its window system, says so on
    // standard error and ends the process with exit code 1.
    // failureHandler is called inside the catch block.
    static std::unique_ptr<TQtApplication> Open(int& argc, char** argv, std::function<void()> failureHandler);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    TQtApplication(int& argc, char** argv, std::function<void()> failureHandler);

    std::function<void()> failureHandler_;
};
