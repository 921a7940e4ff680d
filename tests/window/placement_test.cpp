// Where the window opens. It keeps its designed place (778, 122) and size (508 x 183) where
// that lies inside the available area of its screen; otherwise it is moved the least distance
// that brings it inside, never resized, and a window larger than the area goes to the area's
// top-left edge. The geometry rule is checked on its own; the window itself on the screens of
// screens/, one run each, told apart by the screen's name.

#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/toolkit/qt/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>

class Placement : public QObject {
    Q_OBJECT

private slots:
    void movedInside_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("placed");

        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("inside: stays") << QRect(100, 100, 508, 183) << screen << QPoint(100, 100);
        QTest::newRow("touching the edges: stays") << QRect(516, 585, 508, 183) << screen << QPoint(516, 585);
        QTest::newRow("past the right edge: moved left") << QRect(778, 122, 508, 183) << screen << QPoint(516, 122);
        QTest::newRow("past the bottom: moved up") << QRect(10, 700, 508, 183) << screen << QPoint(10, 585);
        QTest::newRow("past both: moved up and left") << QRect(900, 700, 508, 183) << screen << QPoint(516, 585);
        QTest::newRow("before the left and top edges: moved right and down")
            << QRect(-50, -20, 508, 183) << screen << QPoint(0, 0);
        QTest::newRow("an area not at the origin (a panel at the top)")
            << QRect(778, 10, 508, 183) << QRect(0, 30, 1024, 738) << QPoint(516, 30);
        QTest::newRow("a second screen to the right")
            << QRect(778, 122, 508, 183) << QRect(800, 0, 640, 480) << QPoint(800, 122);
        QTest::newRow("wider than the area: left edges meet")
            << QRect(778, 122, 508, 183) << QRect(0, 0, 400, 300) << QPoint(0, 117);
        QTest::newRow("higher than the area: top edges meet")
            << QRect(20, 122, 508, 183) << QRect(0, 0, 1024, 100) << QPoint(20, 0);
    }

    void movedInside()
    {
        QFETCH(QRect, outer);
        QFETCH(QRect, area);
        QFETCH(QPoint, placed);

        QCOMPARE(MovedInside(outer, area), QRect(placed, outer.size()));
    }

    void window_data()
    {
        QTest::addColumn<QString>("screen");  // the run's first screen: its name and scale
        QTest::addColumn<QPoint>("placed");

        QTest::newRow("1920 x 1200: the designed place") << "large at 1" << QPoint(778, 122);
        QTest::newRow("1024 x 768: moved left") << "small at 1" << QPoint(516, 122);
        // 512 x 384 in the pixels the window is laid out in
        QTest::newRow("1024 x 768 at a scale of 2: moved left") << "small at 2" << QPoint(4, 122);
        QTest::newRow("400 x 300, smaller than the window") << "tiny at 1" << QPoint(0, 117);
        QTest::newRow("mostly on a second screen: moved onto it") << "left at 1" << QPoint(800, 122);
    }

    void window()
    {
        QFETCH(QString, screen);
        QFETCH(QPoint, placed);

        const QScreen* first = QGuiApplication::primaryScreen();
        if (QString("%1 at %2").arg(first->name()).arg(first->devicePixelRatio()) != screen)
            QSKIP("this run has other screens");
        CreateForm1();
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        const QRect frame = window->frameGeometry();
        DestroyForm1();

        QCOMPARE(frame, QRect(placed, QSize(508, 183)));
    }
};

WINDOW_TEST_MAIN(Placement)

#include "placement_test.moc"
