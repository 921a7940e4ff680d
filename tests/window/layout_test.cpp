// The main window as its stored layout builds it: the window's place, size, colour and font,
// every control's bounds, font, colour and caption, the keyboard (focus at start, tab order,
// which keys press a button) and which handler each button runs.

#include "window_test_support.h"

#include "app/unit1.h"
#include "conversion/conversion_state.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/qt/form_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

// The tests ask QFontInfo for the family really in use, so a machine without this font, where Qt
// substitutes another, fails window() and controls().
const char* const kFamily = "DejaVu Sans";

QFont PixelFont(int pixelSize)
{
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    return font;
}

// The size a label should have once fitted to its caption, measured at run time in the same font,
// so no pixel numbers for text are written into the table. An empty caption is measured as one
// space, since its own width would be 0.
QSize FittedSize(const QString& caption, int pixelSize)
{
    return QFontMetrics(PixelFont(pixelSize))
        .size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption.isEmpty() ? QStringLiteral(" ") : caption);
}

// Looks for an exact match and stops at the first. Smoothed glyph edges are blends of text and
// background and don't count, so at least one pixel has to be fully covered. An empty image gives
// false.
bool HasPixelOf(const QImage& image, QColor color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

// A button's text is read from the Qt widget, a label's from the form's component of that name.
// For a label this shows what the component holds, not what is drawn; the pixel search in
// controls() covers the drawing.
QString Caption(const QString& name, const QWidget& widget)
{
    // Tells the two kinds apart by the widget; whatever is not a push button has to be a TLabel,
    // or the reference cast below throws std::bad_cast.
    if (auto* button = qobject_cast<const QPushButton*>(&widget))
        return button->text();
    return QString::fromLocal8Bit(dynamic_cast<TLabel&>(*Form1->FindComponent(name.toStdString())).Caption());
}

}  // namespace

class Form1Layout : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every row as well as every plain test, so handlers replaced in one
    // row don't reach the next.
    void init() { CreateForm1(); }
    // Runs after a failed check too. By then the locals that the click handlers of keyboard() hold
    // by reference are gone, so the form must not outlive the row.
    void cleanup() { DestroyForm1(); }

    void window()
    {
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(window);
        QVERIFY(!window->isVisible());  // created hidden; the frame shows it
        QCOMPARE(window->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(window->font().pixelSize(), 11);
        QCOMPARE(QFontInfo(window->font()).family(), QString(kFamily));
        QVERIFY(!window->windowIcon().isNull());

        QVERIFY(ShowActive(*window));
        // The outer rectangle, any window frame included. The screen's available area has to reach
        // at least 778 + 508 = 1286 across and 122 + 183 = 305 down, or the window would be moved
        // to fit.
        QCOMPARE(window->frameGeometry(), QRect(778, 122, 508, 183));
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        QCOMPARE(window->palette().color(QPalette::Window), buttonFace);
        // Between the labels and the buttons the client area shows its own colour.
        QCOMPARE(window->grab().toImage().pixelColor(30, 60), buttonFace);

        // The controls sit on the scroll area's content widget, not directly on the window. Qt
        // lists children from bottom to top of the stack, so raising or lowering a control changes
        // this list as much as creating them in another order.
        QStringList order;
        for (QWidget* child :
             window->findChild<QScrollArea*>()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            order << child->objectName();
        QCOMPARE(order, QStringList({"Label1", "Label2", "Button2", "Button1"}));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pixelSize");
        // An invalid colour, as in the button rows, makes controls() skip its colour checks.
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("takesFocus");

        QTest::newRow("Label1: the path, blue")
            << "Label1" << QPoint(96, 16) << FittedSize(" ", 24) << 24 << QColor(0, 0, 255) << " " << false;
        QTest::newRow("Label2: the caption, red")
            << "Label2" << QPoint(8, 16) << FittedSize("Файло:", 24) << 24 << QColor(255, 0, 0) << "Файло:" << false;
        QTest::newRow("Button2: choose file")
            << "Button2" << QPoint(64, 72) << QSize(193, 57) << 11 << QColor() << "Выбор файла" << true;
        QTest::newRow("Button1: convert")
            << "Button1" << QPoint(264, 72) << QSize(193, 57) << 11 << QColor() << "Заменить" << true;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(int, pixelSize);
        QFETCH(QColor, color);
        QFETCH(QString, caption);
        QFETCH(bool, takesFocus);

        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        // Relative to the scroll area's content widget, which is the control's parent.
        QCOMPARE(control->pos(), position);
        QCOMPARE(control->size(), size);
        QCOMPARE(control->font().pixelSize(), pixelSize);
        QCOMPARE(QFontInfo(control->font()).family(), QString(kFamily));
        QCOMPARE(Caption(name, *control), caption);
        QCOMPARE(control->focusPolicy() != Qt::NoFocus, takesFocus);
        if (color.isValid()) {
            QCOMPARE(control->palette().color(QPalette::WindowText), color);
            // Label1's caption is a single space and draws nothing, so only its palette is
            // checked; Label2's red has to show up in the picture too.
            if (!caption.trimmed().isEmpty())
                QVERIFY(HasPixelOf(control->grab().toImage(), color));
        }
    }

    void keyboard_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("focusedAfter");
        QTest::addColumn<int>("button2Clicks");
        QTest::addColumn<int>("button1Clicks");

        // An empty sequence has a count of 0, so the loop in keyboard() presses nothing and the
        // row checks the untouched start.
        QTest::newRow("focus at start") << QKeySequence() << "Button2" << 0 << 0;
        QTest::newRow("Return presses it") << QKeySequence(Qt::Key_Return) << "Button2" << 1 << 0;
        QTest::newRow("keypad Enter presses it")
            << QKeySequence(Qt::KeypadModifier | Qt::Key_Enter) << "Button2" << 1 << 0;
        QTest::newRow("Space presses it") << QKeySequence(Qt::Key_Space) << "Button2" << 1 << 0;
        QTest::newRow("Tab moves on") << QKeySequence(Qt::Key_Tab) << "Button1" << 0 << 0;
        QTest::newRow("Tab, Return") << QKeySequence(Qt::Key_Tab, Qt::Key_Return) << "Button1" << 0 << 1;
        QTest::newRow("Tab, Space") << QKeySequence(Qt::Key_Tab, Qt::Key_Space) << "Button1" << 0 << 1;
        QTest::newRow("Tab twice comes back") << QKeySequence(Qt::Key_Tab, Qt::Key_Tab) << "Button2" << 0 << 0;
        // With two buttons in the tab order, going back from the first wraps round to the last.
        QTest::newRow("Shift+Tab goes back") << QKeySequence(Qt::ShiftModifier | Qt::Key_Tab) << "Button1" << 0 << 0;
        QTest::newRow("Esc presses nothing") << QKeySequence(Qt::Key_Escape) << "Button2" << 0 << 0;
        QTest::newRow("Shift+Return presses nothing")
            << QKeySequence(Qt::ShiftModifier | Qt::Key_Return) << "Button2" << 0 << 0;
        QTest::newRow("Ctrl+Return presses nothing")
            << QKeySequence(Qt::ControlModifier | Qt::Key_Return) << "Button2" << 0 << 0;
        QTest::newRow("Alt+Return presses nothing")
            << QKeySequence(Qt::AltModifier | Qt::Key_Return) << "Button2" << 0 << 0;
    }

    void keyboard()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, focusedAfter);
        QFETCH(int, button2Clicks);
        QFETCH(int, button1Clicks);

        int clicks2 = 0;
        int clicks1 = 0;
        // Both handlers are replaced by counters before any key is sent; with the layout's own
        // handler, a press of Button2 would open the file dialog.
        Form1->Button2->OnClick = [&](TObject*) { ++clicks2; };
        Form1->Button1->OnClick = [&](TObject*) { ++clicks1; };
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        // Each step of the sequence is one press and release, in order. The keys go to the window
        // rather than to a button, so Qt picks the receiver by focus and "Tab, Return" reaches
        // Button1.
        for (int i = 0; i < keys.count(); ++i)
            QTest::keyClick(window->windowHandle(), keys[i].key(), keys[i].keyboardModifiers());

        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focusedAfter);
        QCOMPARE(clicks2, button2Clicks);
        QCOMPARE(clicks1, button1Clicks);
        // The focused button, and only it, is drawn as the default button.
        for (auto* button : window->findChildren<QPushButton*>())
            QCOMPARE(button->isDefault(), button->objectName() == focusedAfter);
    }

    // Tab follows the layout's TabOrder, not the order in which the buttons were made, and the
    // first in it has the focus at the start.
    void tabOrderOfTheLayout()
    {
        // Second is both made first and placed further left, so neither creation order nor
        // position can give the expected result: only TabOrder puts First ahead.
        TForm probe(Application);
        probe.LoadLayoutText("probe", R"({"Name": "Probe", "Left": 10, "Top": 10, "Width": 300, "Height": 100,
            "Children": [
                {"Name": "Second", "Class": "TButton", "Left": 8, "Top": 8, "Width": 75, "Height": 25, "TabOrder": 1},
                {"Name": "First", "Class": "TButton", "Left": 96, "Top": 8, "Width": 75, "Height": 25, "TabOrder": 0}]})");
        QWidget& window = probe.Window();
        QVERIFY(ShowActive(window));

        // Focus is checked before Tab is pressed, so the first round tests the start, the second
        // one step on, and the third the wrap back to First.
        for (const char* expected : {"First", "Second", "First"}) {
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(expected));
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        }
    }

    void handlers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("dialogText");

        // The driver reads no text from a file dialog, and QCOMPARE takes the null string left
        // over as equal to the one here.
        QTest::newRow("Button2 runs the open-file dialog") << "Button2"
                                                           << "QFileDialog" << QString();
        QTest::newRow("Button1 converts the chosen file") << "Button1"
                                                          << "QMessageBox"
                                                          << "File not found.";
    }

    void handlers()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialogClass);
        QFETCH(QString, dialogText);

        QTemporaryDir folder;
        // Set directly, so the Button1 row needs no earlier file choice. The temporary folder is
        // new and empty, hence the path names no file and converting ends in "File not found."
        ChosenFileName = QFile::encodeName(folder.filePath("missing.txt")).toStdString();
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        QString shownClass;
        QString shownText;
        // Has to be in place before the click, because a modal dialog holds up the click until
        // something closes it.
        TModalDriver driver([&](QWidget& dialog) {
            // The name of the dialog's own class, so a subclass with its own meta-object would not
            // pass as its base.
            shownClass = dialog.metaObject()->className();
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                shownText = box->text();
                PressReturn(*box);
            } else {
                // Closes the file dialog without a choice.
                qobject_cast<QDialog*>(&dialog)->reject();
            }
        });
        // Unlike keyboard(), this leaves OnClick alone, so the handler bound by the stored layout
        // is what runs.
        QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);

        // Checked first, so that a dialog that never came is reported as such and not as a wrong
        // class name.
        QVERIFY(!driver.TimedOut());
        QCOMPARE(shownClass, dialogClass);
        QCOMPARE(shownText, dialogText);
        QVERIFY(window->isVisible());
    }
};

WINDOW_TEST_MAIN(Form1Layout)

#include "layout_test.moc"
