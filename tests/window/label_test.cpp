// The path label and the scrolling client area. The label fits its caption on one line, draws
// "&" as an underline of the next character and "&&" as "&", and measures an empty caption as
// one space. A caption reaching past the client area brings up a horizontal scroll bar over
// the controls' full extents, as does a window made smaller than the buttons; nothing moves.

#include "window_test_support.h"

#include "app/unit1.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Whether any pixel below the baseline is drawn in the label's (blue) colour.
bool HasInkBelowBaseline(QWidget& label)
{
    // Rendering the widget itself shows the mnemonic mark as it is really painted. The scan starts
    // one row under the baseline, so it tells an underline apart only for captions whose letters
    // have no descenders, such as the a, b and & used here; a "g" would count as ink too.
    const QImage image = label.grab().toImage();
    for (int y = label.fontMetrics().ascent() + 1; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Grey has about as much red as blue, so its difference stays near 0, while the
            // label's pure blue gives 255. The threshold of 60 also accepts the paler, blended
            // pixels of a thin antialiased line.
            if (pixel.blue() - pixel.red() > 60)
                return true;
        }
    }
    return false;
}

// The toolkit's captions are byte strings in the locale's encoding, so reading one back takes
// fromLocal8Bit.
void SetLabel1(const QString& caption) { Form1->Label1->SetCaption(caption.toLocal8Bit().toStdString()); }

// 11 + 4 * 26 + 8 = 123 characters, far wider in the label's 24-pixel font than the client area.
QString LongPath() { return "/home/user/" + QString("a-folder-with-a-long-name/").repeated(4) + "file.txt"; }

}  // namespace

class PathLabel : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row too, so no caption or window size carries over from one row to the
    // next.
    void init() { CreateForm1(); }
    void cleanup() { DestroyForm1(); }

    void mnemonics_data()
    {
        QTest::addColumn<QString>("caption");
        // The text left once the & marks are resolved; it is used only to work out the expected
        // size.
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<bool>("underlined");

        QTest::newRow("plain") << "ab"
                               << "ab" << false;
        QTest::newRow("& underlines the next character") << "a&b"
                                                         << "ab" << true;
        QTest::newRow("&& is one &") << "a&&b"
                                     << "a&b" << false;
        // The first two & make one literal &, and the third marks the b: "a&b" with the b
        // underlined.
        QTest::newRow("&&& is & and an underline") << "a&&&b"
                                                   << "a&b" << true;
        QTest::newRow("empty measures as one space") << ""
                                                     << " " << false;
    }

    void mnemonics()
    {
        QFETCH(QString, caption);
        QFETCH(QString, drawn);
        QFETCH(bool, underlined);

        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        SetLabel1(caption);
        auto* label = window->findChild<QWidget*>("Label1");

        // TextShowMnemonic is left out on purpose: the drawn text is already resolved, so an & in
        // it must count with its full width.
        QCOMPARE(label->size(), label->fontMetrics().size(Qt::TextSingleLine, drawn));
        QCOMPARE(label->pos(), QPoint(96, 16));
        QCOMPARE(HasInkBelowBaseline(*label), underlined);
        QCOMPARE(QString::fromLocal8Bit(Form1->Label1->Caption()), caption);
    }

    void scrolling_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QSize>("clientSize");  // empty: as stored
        QTest::addColumn<bool>("horizontalBar");
        QTest::addColumn<bool>("verticalBar");
        QTest::addColumn<bool>("extentIsLabel");  // else the buttons' 457 x 129

        QTest::newRow("as stored: no bars") << QStringList{" "} << QSize() << false << false << false;
        QTest::newRow("a long path: horizontal bar") << QStringList{LongPath()} << QSize() << true << false << true;
        // Both captions are set in turn on the same window, so the bar must go away again and not
        // just fail to appear.
        QTest::newRow("long, then short again: no bar")
            << QStringList{LongPath(), "/tmp/a.txt"} << QSize() << false << false << false;
        QTest::newRow("window smaller than the buttons: both bars")
            << QStringList{" "} << QSize(300, 100) << true << true << false;
        // Button1 ends at 264 + 193 = 457 and 72 + 57 = 129, so this is the largest extent that
        // still needs no bar; one pixel less would need one.
        QTest::newRow("exactly the buttons' room: no bars")
            << QStringList{" "} << QSize(457, 129) << false << false << false;
        QTest::newRow("a long path in a small window")
            << QStringList{LongPath()} << QSize(300, 100) << true << true << true;
    }

    void scrolling()
    {
        QFETCH(QStringList, captions);
        QFETCH(QSize, clientSize);
        QFETCH(bool, horizontalBar);
        QFETCH(bool, verticalBar);
        QFETCH(bool, extentIsLabel);

        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        if (clientSize.isValid())
            window->resize(clientSize);
        // Taken after the resize and before the captions, so the later comparison catches a
        // caption that changes the window's size.
        const QSize windowSize = window->size();
        for (const QString& caption : captions)
            SetLabel1(caption);

        auto* scrollArea = window->findChild<QScrollArea*>();
        auto* label = window->findChild<QWidget*>("Label1");
        // The long label decides only the width, 96 plus its own; the height stays 129 because the
        // buttons reach lower than the label.
        const QSize extents(extentIsLabel ? label->x() + label->width() : 457, 129);
        // The bars may appear or vanish only once pending layout events have run, so these two
        // checks poll. The exact ones below rely on that having settled.
        QTRY_COMPARE(scrollArea->horizontalScrollBar()->isVisible(), horizontalBar);
        QTRY_COMPARE(scrollArea->verticalScrollBar()->isVisible(), verticalBar);
        QCOMPARE(scrollArea->widget()->minimumSize(), extents);
        const QSize viewport = scrollArea->viewport()->size();
        // The range is what the viewport cannot show: 457 wide in a viewport of 285 leaves 172.
        // The viewport is measured, not assumed, because a visible bar takes room from it in the
        // other direction.
        QCOMPARE(scrollArea->horizontalScrollBar()->maximum(), qMax(0, extents.width() - viewport.width()));
        QCOMPARE(scrollArea->verticalScrollBar()->maximum(), qMax(0, extents.height() - viewport.height()));

        // Nothing moves and the window keeps its size.
        QCOMPARE(window->size(), windowSize);
        QCOMPARE(label->pos(), QPoint(96, 16));
        QCOMPARE(window->findChild<QWidget*>("Label2")->pos(), QPoint(8, 16));
        QCOMPARE(window->findChild<QPushButton*>("Button2")->pos(), QPoint(64, 72));
        QCOMPARE(window->findChild<QPushButton*>("Button1")->pos(), QPoint(264, 72));
    }
};

WINDOW_TEST_MAIN(PathLabel)

#include "label_test.moc"
