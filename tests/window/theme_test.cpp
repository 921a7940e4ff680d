// The designed colours under the system's theme. The window's background is the system's
// button face and its font the system's window text as long as the theme is light; under a
// dark theme the window is drawn in a light palette, so the red caption and the blue path stay
// on the light background they were designed for, and the buttons are light as well.

#include "window_test_support.h"

#include "app/unit1.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace {

QPalette Palette(QColor window, QColor windowText, QColor button)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Button, button);
    return palette;
}

// WCAG's relative luminance and contrast ratio.
double Luminance(QColor color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class Theme : public QObject {
    Q_OBJECT

private slots:
    void init() { systemPalette_ = QApplication::palette(); }
    void cleanup()
    {
        DestroyForm1();
        QApplication::setPalette(systemPalette_);
    }

    void colours_data()
    {
        QTest::addColumn<QPalette>("system");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("windowText");

        const QColor fusionFace(239, 239, 239);
        QTest::newRow("Qt's light palette") << QApplication::palette() << fusionFace << QColor(Qt::black);
        QTest::newRow("a light theme of other colours: its own")
            << Palette(QColor(236, 233, 216), QColor(20, 20, 60), QColor(212, 208, 200)) << QColor(212, 208, 200)
            << QColor(20, 20, 60);
        QTest::newRow("a dark theme: the light palette's")
            << Palette(QColor(48, 48, 48), QColor(230, 230, 230), QColor(64, 64, 64)) << fusionFace
            << QColor(Qt::black);
        QTest::newRow("a black and white dark theme: the light palette's")
            << Palette(Qt::black, Qt::white, Qt::black) << fusionFace << QColor(Qt::black);
    }

    void colours()
    {
        QFETCH(QPalette, system);
        QFETCH(QColor, background);
        QFETCH(QColor, windowText);

        QApplication::setPalette(system);
        CreateForm1();
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));

        QCOMPARE(window->palette().color(QPalette::Window), background);
        QCOMPARE(window->palette().color(QPalette::WindowText), windowText);
        // What is drawn: the background beside and between the labels, and the labels on it.
        const QImage drawn = window->grab().toImage();
        QCOMPARE(drawn.pixelColor(4, 20), background);
        QCOMPARE(drawn.pixelColor(93, 20), background);
        QCOMPARE(drawn.pixelColor(30, 60), background);
        // The blue path is readable (on a dark grey it would be about 1.4 : 1).
        QVERIFY(Contrast(QColor(0, 0, 255), background) >= 4.5);
        auto* button = window->findChild<QWidget*>("Button1");
        const QColor face = button->grab().toImage().pixelColor(button->width() / 2, button->height() / 4);
        QVERIFY2(face.lightness() >= 180, qPrintable(face.name()));
    }

private:
    QPalette systemPalette_;
};

WINDOW_TEST_MAIN(Theme)

#include "theme_test.moc"
