/*
 * Opens the Qt application under a temporary message handler, then guards event delivery for the
 * rest of the run. Open fills the two file-wide variables, which OpeningMessageHandler reads while
 * the QApplication constructor runs, and puts the earlier handler back before returning. From then
 * on notify catches what receivers throw, and event reacts to locale changes.
 */
#include "qt_application.h"

#include "platform/text/lead_bytes.h"
#include "session_bus.h"
#include "session_files.h"
#include "window_system.h"

#include <QEvent>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler gPreviousMessageHandler = nullptr;
QByteArray gProgramName;

// Qt reports a window system it cannot open as a fatal message and then aborts; leaving from
// the handler first makes it an ordinary failed start.
void OpeningMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        gPreviousMessageHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s: cannot start: the window system could not be opened (no display?)\n",
                 gProgramName.constData());
    // _Exit runs no atexit handlers or static destructors and need not flush stdio, so the flush
    // and the folder's removal must come before it.
    std::fflush(stderr);
    RemovePrivateRuntimeFolder();
    std::_Exit(1);
}

}  // namespace

std::unique_ptr<TQtApplication> TQtApplication::Open(int& argc, char** argv, std::function<void()> failureHandler)
{
    // Only the last path part is kept: "/usr/bin/tool" gives "tool".
    gProgramName = argc > 0 ? QByteArray(argv[0]).split('/').last() : QByteArray("program");
    OpenChosenWindowSystem(gProgramName.constData());
    KeepSessionFoldersClean();
    KeepToExistingSessionBus();
    gPreviousMessageHandler = qInstallMessageHandler(OpeningMessageHandler);
    std::unique_ptr<TQtApplication> application(new TQtApplication(argc, argv, std::move(failureHandler)));
    qInstallMessageHandler(gPreviousMessageHandler);
    return application;
}

TQtApplication::TQtApplication(int& argc, char** argv, std::function<void()> failureHandler)
    : QApplication(argc, argv), failureHandler_(std::move(failureHandler))
{
}

bool TQtApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The exception is still current here, so the handler can rethrow it to learn its type.
        failureHandler_();
        return false;
    }
}

bool TQtApplication::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        std::setlocale(LC_ALL, "");
        ReadLeadBytesFromLocale();
    }
    return QApplication::event(event);
}
