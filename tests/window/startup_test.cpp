// Failures that stop the start: a stored layout naming an unknown class, property, colour or
// handler, or lacking a component the form binds, fails the form's creation and leaves no
// window behind; the last-resort report says what failed where, on standard error and in the
// "Application Error" box; and the program started without a usable display ends with exit
// code 1 and a message instead of an abort.

#include "window_test_support.h"

#include "platform/exceptions/exceptions.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/qt/startup_failure.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>


namespace {

std::string gProbeLayout;

// A form that publishes one handler and binds one button, built from gProbeLayout.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* Owner) : TForm(Owner)
    {
        PublishHandler("ProbeClick", &TProbeForm::ProbeClick);
        LoadLayout(gProbeLayout);
        BindComponent(Button1, "Button1");
    }

    void ProbeClick(TObject*) {}

    TButton* Button1 = nullptr;
};

} // namespace

class Startup : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("failure");

        QTest::newRow("a good layout builds") << "good" << QString();
        QTest::newRow("unknown class") << "unknown_class" << "Edit1 is of the unknown class TEdit";
        QTest::newRow("unknown handler") << "unknown_handler" << "Button1.OnClick names Button9Click, which Probe does not publish";
        QTest::newRow("unknown property") << "unknown_property" << "Button1 has no property Colour";
        QTest::newRow("a property of another class") << "property_of_another_class" << "Label1 has no property OnClick";
        QTest::newRow("unknown colour") << "unknown_colour" << "unknown colour clMauve";
        QTest::newRow("a bound missing") << "missing_bounds" << "Button1 needs Width";
        QTest::newRow("no component to bind") << "no_button1" << "has no component Button1 of the expected class";
        QTest::newRow("component of another class to bind")
            << "button1_of_another_class" << "has no component Button1 of the expected class";
        QTest::newRow("not JSON") << "not_json" << "is not a JSON object";
        QTest::newRow("no such layout") << "missing" << "is not among the program's resources";
    }

    void layout()
    {
        QFETCH(QString, layout);
        QFETCH(QString, failure);

        gProbeLayout = layout.toStdString();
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

        QTest::newRow("file failure") << "EInOutError" << "EInOutError" << "File not found.";
        QTest::newRow("out of memory") << "bad_alloc" << "EOutOfMemory" << "Out of memory.";
        QTest::newRow("ends in a period") << "Layout broken." << "Exception" << "Layout broken.";
        QTest::newRow("ends in a parenthesis: gets a period") << "(code 5)" << "Exception" << "(code 5).";
        QTest::newRow("empty message") << "" << "Exception" << "";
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
        const QRegularExpression expected(QStringLiteral("^Exception %1 in module %2 at [0-9A-F]{16}\\.\\r\\n%3\\r\\n$")
                                              .arg(className, QRegularExpression::escape(module),
                                                   QRegularExpression::escape(messageLine)));
        QVERIFY2(expected.match(text).hasMatch(), qPrintable(text));
    }

    void withoutDisplay_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");

        QTest::newRow("X11 with no DISPLAY") << "xcb" << QString();
        QTest::newRow("X11 display nobody serves") << "xcb" << ":7731";
        QTest::newRow("a platform Qt does not have") << "nosuchplatform" << QString();
    }

    void withoutDisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DISPLAY");
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ZAMENA_PROGRAM, {});
        QVERIFY(program.waitForFinished(30000));

        QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no core dump
        QCOMPARE(program.exitCode(), 1);
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(errors.contains("zamena: cannot start: the window system could not be opened"), errors.constData());
    }
};

WINDOW_TEST_MAIN(Startup)

#include "startup_test.moc"
