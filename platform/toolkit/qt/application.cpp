#include "platform/toolkit/application.h"

#include "accessibility.h"
#include "failure_box.h"
#include "form_window.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"
#include "platform/toolkit/application_title.h"
#include "platform/toolkit/failure_text.h"
#include "qt_application.h"
#include "text_conversion.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

#include <clocale>

struct TApplicationImpl {
    std::unique_ptr<TQtApplication> QtApplication;
};

namespace {

// Qt's file dialog writes its state to the user's settings when it is destroyed, with no way
// to turn that off. A file can never be made below a path that is not a folder, not even by
// root, so its writes come to nothing and no settings of other programs are read either.
const char* const kNowhere = "/dev/null";

void KeepUserSettingsNowhere()
{
    // On Unix the native settings format is the INI one; both share this path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

void LoadQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // No translation for the locale (English, or Qt's files not installed) is no failure:
    // Qt then speaks English, as without one.
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The process-wide set-up of Qt that every program on the toolkit gets, made once the
// application object exists. Qt's own translations for the system locale are loaded, so that
// its dialogs and the buttons of its boxes speak the user's language; the program's own texts
// are not translated. The user settings that Qt keeps of its own accord (the file dialog's
// history, folders and view) are kept nowhere, so a run leaves no file behind but its output.
void SetUpQt()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    KeepUserSettingsNowhere();
    LoadQtTranslations();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr), impl_(new TApplicationImpl{TQtApplication::Open(argc, argv, [this] { HandleException(); })})
{
    // Only closing the main form ends the program, never the last window going away.
    QApplication::setQuitOnLastWindowClosed(false);
    SetUpQt();
    InstallAccessibleInterfaces();
    std::setlocale(LC_ALL, "");
    ReadLeadBytesFromLocale();
    title_ = ApplicationTitle(QStringToFileName(QCoreApplication::applicationFilePath()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON")));
    Application = this;
}

void TApplication::TImplDeleter::operator()(TApplicationImpl* impl) const { delete impl; }

void TApplication::ShowMainForm(TForm& mainForm, int) { mainForm.Show(); }

// A failure that escapes a handler reaches HandleException through TQtApplication.
void TApplication::RunEventLoop() { QApplication::exec(); }

void TApplication::QuitEventLoop() { QCoreApplication::exit(0); }

void TApplication::ShowException(const Exception& failure)
{
    // A window holding the mouse would keep the box from getting any.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QPointer<QWidget> activeWindow = QApplication::activeWindow();
    const QPointer<QWidget> focusWidget = QApplication::focusWidget();
    QWidget* owner = activeWindow ? activeWindow.data() : MainForm() ? &MainForm()->Window() : nullptr;

    TFailureBox box(TextToQString(title_), TextToQString(FailureDisplayText(failure.Message())), owner);
    box.exec();

    if (activeWindow)
        activeWindow->activateWindow();
    if (focusWidget)
        focusWidget->setFocus();
}
