// Scaling at creation: with "0" in the window's font measuring other than the 13 pixels the
// layout was drawn for, every control's edges and the labels' own font sizes grow or shrink
// by measured / 13, each edge rounded on its own, while the window keeps its stored place and
// size and the buttons keep the window's font. The font on this machine measures 13.

#include "window_test_support.h"

#include "app/unit1.h"
#include "tests/support/toolkit_test_settings.h"

#include <QPushButton>

#include <tuple>

class Scaling : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        DestroyForm1();
        SetTextHeightOverride(0);
    }

    void scaled_data()
    {
        QTest::addColumn<int>("measured");  // 0: measured on this machine
        QTest::addColumn<QRect>("button2");
        QTest::addColumn<QRect>("button1");
        QTest::addColumn<QPoint>("label1");
        QTest::addColumn<QPoint>("label2");
        QTest::addColumn<int>("labelPixels");

        QTest::newRow("this machine: as stored")
            << 0 << QRect(64, 72, 193, 57) << QRect(264, 72, 193, 57) << QPoint(96, 16) << QPoint(8, 16) << 24;
        QTest::newRow("13: as stored") << 13 << QRect(64, 72, 193, 57) << QRect(264, 72, 193, 57) << QPoint(96, 16)
                                       << QPoint(8, 16) << 24;
        QTest::newRow("26: twice") << 26 << QRect(128, 144, 386, 114) << QRect(528, 144, 386, 114) << QPoint(192, 32)
                                   << QPoint(16, 32) << 48;
        // Edges rounded each: 64*20/13 = 98.5 -> 98, 257*20/13 = 395.4 -> 395, so 297 wide.
        QTest::newRow("20: edges rounded")
            << 20 << QRect(98, 111, 297, 87) << QRect(406, 111, 297, 87) << QPoint(148, 25) << QPoint(12, 25) << 37;
        QTest::newRow("10: smaller") << 10 << QRect(49, 55, 149, 44) << QRect(203, 55, 149, 44) << QPoint(74, 12)
                                     << QPoint(6, 12) << 18;
    }

    void scaled()
    {
        QFETCH(int, measured);
        QFETCH(QRect, button2);
        QFETCH(QRect, button1);
        QFETCH(QPoint, label1);
        QFETCH(QPoint, label2);
        QFETCH(int, labelPixels);

        SetTextHeightOverride(measured);
        CreateForm1();
        QWidget* window = TopLevelNamed("Form1");

        QCOMPARE(window->findChild<QPushButton*>("Button2")->geometry(), button2);
        QCOMPARE(window->findChild<QPushButton*>("Button1")->geometry(), button1);
        QCOMPARE(window->findChild<QPushButton*>("Button2")->font().pixelSize(), 11);
        for (const auto& [name, position, caption] :
             {std::tuple{"Label1", label1, QString(" ")}, std::tuple{"Label2", label2, QString("Файло:")}}) {
            auto* label = window->findChild<QWidget*>(name);
            QCOMPARE(label->pos(), position);
            QCOMPARE(label->font().pixelSize(), labelPixels);
            QCOMPARE(label->size(), label->fontMetrics().size(Qt::TextSingleLine, caption));  // fitted again
        }
        QCOMPARE(window->pos(), QPoint(778, 122));
        QCOMPARE(window->size(), QSize(508, 183));
        QCOMPARE(window->font().pixelSize(), 11);
    }
};

WINDOW_TEST_MAIN(Scaling)

#include "scaling_test.moc"
