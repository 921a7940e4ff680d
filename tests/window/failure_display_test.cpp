// The failure display: the text with its period rule (lead bytes included), a table of the
// text alone with one message through the real box; the box captioned
// with the application title and wide enough for a title bar to show that caption whole, one
// OK button, the error icon, modal over the main window, and the focus back where it was
// afterwards. Every kind of failure escaping a handler, from a
// button's OnClick or from any Qt event, ends up there and the program goes on.

#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/exceptions/exceptions.h"
#include "platform/text/lead_bytes.h"
#include "platform/toolkit/failure_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace {

struct TShownBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    int ButtonCount = 0;
    bool ApplicationModal = false;
    int ClicksWhileUp = 0;
    int Width = 0;
};

// What a title bar needs to show a caption whole: the caption in the bold title font and,
// beside it, the window's icon and three buttons, each about as wide as the bar is high.
int TitleBarNeeds(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 4 * metrics.height();
}

// Reads the failure box, tries to press Button1 of the main window behind it, then presses OK.
TModalDriver ReadBoxAndConfirm(TShownBox& shown, QWidget& mainWindow, int& button1Clicks)
{
    return TModalDriver([&](QWidget& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return;
        shown.Title = box->windowTitle();
        shown.Text = box->text();
        shown.Icon = box->icon();
        shown.Buttons = box->standardButtons();
        shown.ButtonCount = box->buttons().size();
        shown.ApplicationModal = box->windowModality() == Qt::ApplicationModal;
        shown.Width = box->width();
        auto* button1 = mainWindow.findChild<QPushButton*>("Button1");
        const int before = button1Clicks;
        QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {},
                          button1->mapTo(&mainWindow, button1->rect().center()));
        shown.ClicksWhileUp = button1Clicks - before;
        PressReturn(*box);
    });
}

// Counts the moves and resizes the program makes of a message box once the box's window is on
// screen. Each one sends Qt's idea of the box's place to the window system, and while a window
// manager is still framing the box that place can be the corner of the frame it starts in.
class TBoxChangesOnScreen : public QObject {
public:
    TBoxChangesOnScreen() { QCoreApplication::instance()->installEventFilter(this); }
    ~TBoxChangesOnScreen() override { QCoreApplication::instance()->removeEventFilter(this); }
    TBoxChangesOnScreen(const TBoxChangesOnScreen&) = delete;
    TBoxChangesOnScreen& operator=(const TBoxChangesOnScreen&) = delete;

    QStringList Changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool change = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (change && !event->spontaneous() && box && box->windowHandle() && box->windowHandle()->isVisible())
            Changes << QStringLiteral("%1 to %2,%3 %4x%5")
                           .arg(event->type() == QEvent::Move ? "moved" : "resized")
                           .arg(box->x())
                           .arg(box->y())
                           .arg(box->width())
                           .arg(box->height());
        return false;
    }
};

// A Qt object whose event handling fails, as any widget's could.
class TFailingObject : public QObject {
public:
    explicit TFailingObject(QString kind) : kind_(std::move(kind)) {}

    bool event(QEvent*) override
    {
        ThrowFailure(kind_);
        return true;
    }

private:
    QString kind_;
};

}  // namespace

class FailureDisplay : public QObject {
    Q_OBJECT

private slots:
    void init() { CreateForm1(); }
    void cleanup()
    {
        DestroyForm1();
        ReadLeadBytesFromLocale();
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("codeset");
        QTest::addColumn<QByteArray>("shown");

        QTest::newRow("a letter gets a period")
            << QByteArray("File not found") << QByteArray() << QByteArray("File not found.");
        QTest::newRow("a digit gets one")
            << QByteArray("I/O error 112") << QByteArray() << QByteArray("I/O error 112.");
        QTest::newRow("empty stays empty") << QByteArray("") << QByteArray() << QByteArray("");
        QTest::newRow("a lone period") << QByteArray(".") << QByteArray() << QByteArray(".");
        QTest::newRow("a period at the end") << QByteArray("Done.") << QByteArray() << QByteArray("Done.");
        QTest::newRow("a parenthesis") << QByteArray("(code 5)") << QByteArray() << QByteArray("(code 5)");
        QTest::newRow("a space") << QByteArray("trailing ") << QByteArray() << QByteArray("trailing ");
        QTest::newRow("an exclamation mark") << QByteArray("Stop!") << QByteArray() << QByteArray("Stop!");
        QTest::newRow("a comma and a dash") << QByteArray("a,-") << QByteArray() << QByteArray("a,-");
        QTest::newRow("a question mark gets one") << QByteArray("Why?") << QByteArray() << QByteArray("Why?.");
        QTest::newRow("a slash gets one") << QByteArray("/tmp/") << QByteArray() << QByteArray("/tmp/.");
        QTest::newRow("a colon gets one") << QByteArray("Reason:") << QByteArray() << QByteArray("Reason:.");
        QTest::newRow("a Cyrillic letter gets one")
            << QByteArray("Файл не найден") << QByteArray() << QByteArray("Файл не найден.");
        QTest::newRow("double-byte character: lead byte decides")
            << QByteArray("x\x81.") << QByteArray("SJIS") << QByteArray("x\x81..");
        QTest::newRow("double-byte character with a space as trail byte")
            << QByteArray("x\x81 ") << QByteArray("GBK") << QByteArray("x\x81 .");
        QTest::newRow("the same bytes without lead bytes end in a period")
            << QByteArray("x\x81.") << QByteArray("UTF-8") << QByteArray("x\x81.");
        QTest::newRow("a period after a double-byte character")
            << QByteArray("\x82\xA0.") << QByteArray("SJIS") << QByteArray("\x82\xA0.");
    }

    void text()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, codeset);
        QFETCH(QByteArray, shown);

        if (!codeset.isEmpty())
            SetLeadBytes(LeadBytesForCodeset(codeset.toStdString()));
        QCOMPARE(QByteArray::fromStdString(FailureDisplayText(message.toStdString())), shown);
    }

    // One message through the real box: the text rule applied, and the box as the display has it.
    void box()
    {
        const QByteArray message("File not found");
        const QByteArray shown("File not found.");
        int clicks = 0;
        Form1->Button1->OnClick = [&](TObject*) { ++clicks; };
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);

        TShownBox box;
        TModalDriver driver = ReadBoxAndConfirm(box, *window, clicks);
        Application->ShowException(Exception(message.toStdString()));

        QVERIFY(!driver.TimedOut());
        QCOMPARE(box.Text, QString::fromLocal8Bit(shown));
        QCOMPARE(box.Title, QString::fromLocal8Bit(Application->Title()));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.ButtonCount, 1);
        QVERIFY(box.ApplicationModal);
        QCOMPARE(box.ClicksWhileUp, 0);
        QVERIFY2(box.Width >= TitleBarNeeds(box.Title), qPrintable(QString::number(box.Width)));
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // The box was seen at the screen's top-left corner under a window manager on a busy machine:
    // it was widened for its caption after Qt had fitted it, and the two took turns once it was
    // on screen. The caption here, this test program's name, is long enough to need the widening.
    void boxSentToTheCornerByResizesOnScreen()
    {
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        TBoxChangesOnScreen changes;
        TShownBox box;
        int clicks = 0;
        TModalDriver driver = ReadBoxAndConfirm(box, *window, clicks);
        Application->ShowException(Exception("File not found"));

        QVERIFY(!driver.TimedOut());
        QVERIFY2(box.Width >= TitleBarNeeds(box.Title), qPrintable(QString::number(box.Width)));
        QVERIFY2(changes.Changes.isEmpty(), qPrintable(changes.Changes.join(", ")));
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shown");

        QTest::newRow("EInOutError from OnClick") << "EInOutError"
                                                  << "OnClick"
                                                  << "File not found.";
        QTest::newRow("out of memory from OnClick") << "bad_alloc"
                                                    << "OnClick"
                                                    << "Out of memory.";
        QTest::newRow("std::exception from OnClick") << "runtime_error"
                                                     << "OnClick"
                                                     << "Disk on fire.";
        QTest::newRow("anything else from OnClick") << "int"
                                                    << "OnClick"
                                                    << "Unknown exception.";
        QTest::newRow("EInOutError from a Qt event") << "EInOutError"
                                                     << "event"
                                                     << "File not found.";
        QTest::newRow("out of memory from a Qt event") << "bad_alloc"
                                                       << "event"
                                                       << "Out of memory.";
        QTest::newRow("anything else from a Qt event") << "int"
                                                       << "event"
                                                       << "Unknown exception.";
    }

    void escaping()
    {
        QFETCH(QString, kind);
        QFETCH(QString, route);
        QFETCH(QString, shown);

        int clicks = 0;
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        auto* button1 = window->findChild<QPushButton*>("Button1");
        TShownBox box;
        TModalDriver driver = ReadBoxAndConfirm(box, *window, clicks);
        if (route == "OnClick") {
            Form1->Button1->OnClick = [&](TObject*) {
                ++clicks;
                ThrowFailure(kind);
            };
            QTest::mouseClick(button1, Qt::LeftButton);
        } else {
            TFailingObject failing(kind);
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&failing, &event);
        }

        QVERIFY(!driver.TimedOut());
        QCOMPARE(box.Text, shown);
        QCOMPARE(box.Title, QString::fromLocal8Bit(Application->Title()));
        // The program goes on: the window is still up and its button still works.
        QVERIFY(window->isVisible());
        QVERIFY(button1->isEnabled());
        Form1->Button1->OnClick = [&](TObject*) { ++clicks; };
        const int before = clicks;
        QTest::mouseClick(button1, Qt::LeftButton);
        QCOMPARE(clicks, before + 1);
    }
};

WINDOW_TEST_MAIN(FailureDisplay)

#include "failure_display_test.moc"
