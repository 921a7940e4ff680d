#include "platform/toolkit/application.h"

#include "accessibility.h"
#include "application_title.h"
#include "caught_failure.h"
#include "failure_box.h"
#include "failure_text.h"
#include "form_window.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"
#include "qt_application.h"
#include "qt_setup.h"
#include "text_conversion.h"

#include <QIcon>
#include <QPointer>

#include <clocale>

TApplication* Application = nullptr;

namespace {

constexpr int kShowMaximized = 3;
constexpr int kShowMinimized = 7;

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr), qtApplication_(TQtApplication::Open(argc, argv, [this] { HandleException(); }))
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

TApplication::~TApplication()
{
    DestroyComponents();
    Application = nullptr;
}

void TApplication::Run()
{
    TForm* mainForm = MainForm();
    if (!mainForm)
        return;
    if (showRequest_ == kShowMaximized)
        mainForm->SetWindowState(wsMaximized);
    else if (showRequest_ == kShowMinimized)
        mainForm->SetWindowState(wsMinimized);
    mainForm->Show();
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void TApplication::Terminate()
{
    if (running_)
        QCoreApplication::exit(0);
}

bool TApplication::CloseForm(TForm& form)
{
    if (MainForm() != &form)
        return false;
    Terminate();
    return true;
}

TForm* TApplication::MainForm() const
{
    for (TComponent* component : Components()) {
        if (auto* form = dynamic_cast<TForm*>(component))
            return form;
    }
    return nullptr;
}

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

void TApplication::HandleException()
{
    PassCaughtFailure([this](const Exception& failure) { ShowException(failure); });
}
