// Failures that stop the start: a stored layout that the reader refuses (what it refuses is
// tests/layout's table), one naming a handler the form does not publish, or one lacking a
// component the form binds, fails the form's creation and leaves no window behind; the
// last-resort report says what failed where, on standard error and in the "Application Error"
// box; the program started without a usable display ends with exit code 1 and a message instead
// of an abort; and started without a runtime folder it leaves none.

#include "window_test_support.h"

#include "platform/exceptions/exceptions.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/startup_failure.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

std::string gProbeLayout;
// When not empty, the probe is built from this, under the name gProbeLayout, instead.
QJsonObject gProbeEdited;

// A form that publishes one handler and binds one button, built from gProbeLayout.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* Owner) : TForm(Owner)
    {
        PublishHandler("ProbeClick", &TProbeForm::ProbeClick);
        if (gProbeEdited.isEmpty())
            LoadLayout(gProbeLayout);
        else
            LoadLayoutText(gProbeLayout, QJsonDocument(gProbeEdited).toJson().toStdString());
        BindComponent(Button1, "Button1");
    }

    void ProbeClick(TObject*) {}

    TButton* Button1 = nullptr;
};

// The layout of that name with one edit: the child at that index (the form's only child is
// Button1) gets each key of changes, or loses it where the value is null; an index past the
// last child adds changes as a new child.
QJsonObject EditedLayout(const QString& name, int child, const QJsonObject& changes)
{
    QFile file(QStringLiteral(":/layouts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject layout = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray children = layout.value(QStringLiteral("Children")).toArray();
    if (child >= children.size()) {
        children.append(changes);
    } else {
        QJsonObject edited = children.at(child).toObject();
        for (auto change = changes.begin(); change != changes.end(); ++change) {
            if (change.value().isNull())
                edited.remove(change.key());
            else
                edited.insert(change.key(), change.value());
        }
        children[child] = edited;
    }
    layout.insert(QStringLiteral("Children"), children);
    return layout;
}

// Qt starts a child process by a vfork that shares the parent's memory, which qemu's user-mode
// emulation (a cross build's tests) refuses: there no test can start the program.
constexpr bool kStartsNoChild = sizeof(ZAMENA_EMULATOR) > 1;
constexpr const char* kNoChildReason = "qemu's user-mode emulation refuses the vfork by which Qt starts a child";

}  // namespace

class Startup : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        // The stored layout as it stands, or the good one with one edit (see EditedLayout).
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("child");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("failure");

        const QJsonValue removed;  // null: the key goes

        QTest::newRow("a good layout builds") << "good" << 0 << QJsonObject() << QString();
        QTest::newRow("unknown class") << "good" << 1
                                       << QJsonObject{{"Name", "Edit1"}, {"Class", "TEdit"}, {"Left", 8},
                                                      {"Top", 40},       {"Width", 75},      {"Height", 21}}
                                       << "Edit1 is of the unknown class TEdit";
        QTest::newRow("unknown handler") << "good" << 0 << QJsonObject{{"OnClick", "Button9Click"}}
                                         << "Button1.OnClick names Button9Click, which Probe does not publish";
        QTest::newRow("no component to bind")
            << "good" << 0 << QJsonObject{{"Name", "Button2"}} << "has no component Button1 of the expected class";
        QTest::newRow("component of another class to bind")
            << "good" << 0 << QJsonObject{{"Class", "TLabel"}, {"TabOrder", removed}, {"OnClick", removed}}
            << "has no component Button1 of the expected class";
        QTest::newRow("not JSON") << "not_json" << 0 << QJsonObject() << "is not a JSON object";
        QTest::newRow("no such layout") << "missing" << 0 << QJsonObject() << "is not among the program's resources";
    }

    void layout()
    {
        QFETCH(QString, layout);
        QFETCH(int, child);
        QFETCH(QJsonObject, changes);
        QFETCH(QString, failure);

        gProbeLayout = layout.toStdString();
        gProbeEdited = changes.isEmpty() ? QJsonObject() : EditedLayout(layout, child, changes);
        QVERIFY(changes.isEmpty() || !gProbeEdited.isEmpty());
        const auto windowsBefore = QApplication::topLevelWidgets().size();
        const auto componentsBefore = Application->Components().size();
        TProbeForm* probe = nullptr;
        QString message;
        try {
            Application->CreateForm(probe);
        } catch (const Exception& error) {
            message = QString::fromStdString(error.Message());
        }

        if (failure.isEmpty()) {
            QVERIFY2(probe, qPrintable(message));
            QVERIFY(probe->Button1);
            delete probe;
            return;
        }
        QVERIFY(!probe);
        QVERIFY2(message.contains(failure), qPrintable(message));
        QCOMPARE(Application->Components().size(), componentsBefore);
        QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    }

    void report_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("messageLine");

        QTest::newRow("file failure") << "EInOutError"
                                      << "EInOutError"
                                      << "File not found.";
        QTest::newRow("out of memory") << "bad_alloc"
                                       << "EOutOfMemory"
                                       << "Out of memory.";
        QTest::newRow("ends in a period") << "Layout broken."
                                          << "Exception"
                                          << "Layout broken.";
        QTest::newRow("ends in a parenthesis: gets a period") << "(code 5)"
                                                              << "Exception"
                                                              << "(code 5).";
        QTest::newRow("empty message") << ""
                                       << "Exception"
                                       << "";
    }

    void report()
    {
        QFETCH(QString, kind);
        QFETCH(QString, className);
        QFETCH(QString, messageLine);

        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        TModalDriver driver([&](QWidget& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            PressReturn(*box);
        });
        int exitCode = 0;
        QByteArray written;
        {
            TStderrCapture capture;
            try {
                ThrowFailure(kind);
            } catch (...) {
                exitCode = ReportStartupFailure(reinterpret_cast<const void*>(&ThrowFailure));
            }
            written = capture.Text();
        }

        QCOMPARE(exitCode, 1);
        QVERIFY(!driver.TimedOut());
        QCOMPARE(title, QStringLiteral("Application Error"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
        QCOMPARE(text, QString::fromLocal8Bit(written));
        const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QRegularExpression expected(
            QStringLiteral("^Exception %1 in module %2 at [0-9A-F]{16}\\.\\r\\n%3\\r\\n$")
                .arg(className, QRegularExpression::escape(module), QRegularExpression::escape(messageLine)));
        QVERIFY2(expected.match(text).hasMatch(), qPrintable(text));
    }

    void withoutDisplay_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("message");

        const QString notOpened = QStringLiteral("zamena: cannot start: the window system could not be opened");
        const QString noSession =
            QStringLiteral("zamena: cannot start: needs a graphical session: no X11 or Wayland display");
        QTest::newRow("X11 with no DISPLAY") << "xcb" << QString() << QString() << notOpened;
        QTest::newRow("X11 display nobody serves") << "xcb"
                                                   << ":7731" << QString() << notOpened;
        QTest::newRow("a platform Qt does not have") << "nosuchplatform" << QString() << QString() << notOpened;
        // The program's own choice: a display counts only where it answers.
        QTest::newRow("no display at all") << QString() << QString() << QString() << noSession;
        QTest::newRow("an X display nobody serves") << QString() << ":7731" << QString() << noSession;
        QTest::newRow("a Wayland display nobody serves")
            << QString() << QString() << "/nonexistent/wayland-9" << noSession;
        QTest::newRow("neither answers") << QString() << ":7731"
                                         << "zamena-test-no-such-wayland" << noSession;
    }

    void withoutDisplay()
    {
        if (kStartsNoChild)
            QSKIP(kNoChildReason);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, message);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("WAYLAND_SOCKET");
        environment.remove("DISPLAY");
        if (!platform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        if (!wayland.isEmpty())
            environment.insert("WAYLAND_DISPLAY", wayland);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZAMENA_PROGRAM, {});
        QVERIFY(program.waitForFinished(30000));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // no abort, no core dump
        QCOMPARE(program.exitCode(), 1);
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(errors.contains(message.toUtf8()), errors.constData());
    }

    // Started without a runtime folder (su -, a chroot, some launchers) Qt would make
    // /tmp/runtime-USER in the temp folder and leave it; the program's own private one goes
    // when it ends, by a signal too. Without any display the program ends before making one.
    void noRuntimeFolderLeft_data()
    {
        QTest::addColumn<QString>("platform");

        QTest::newRow("ended by a signal") << "offscreen";
        QTest::newRow("no display") << QString();
    }

    void noRuntimeFolderLeft()
    {
        if (kStartsNoChild)
            QSKIP(kNoChildReason);
        QFETCH(QString, platform);

        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            environment.remove(name);
        environment.insert("TMPDIR", temp.path());
        if (!platform.isEmpty())
            environment.insert("QT_QPA_PLATFORM", platform);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZAMENA_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        if (!platform.isEmpty()) {
            // Offscreen says that it cannot give the window its size hints once it shows it.
            QByteArray errors;
            QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError()).contains("propagateSizeHints"), 30000);
            program.terminate();
        }
        QVERIFY(program.waitForFinished(30000));

        const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }
};

WINDOW_TEST_MAIN(Startup)

#include "startup_test.moc"
