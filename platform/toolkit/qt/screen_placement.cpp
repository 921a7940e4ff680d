/*
 * Picks the screen a designed rectangle belongs to and shifts the rectangle into that screen's
 * available area. The choice compares overlaps with full screen geometries; only the shift leaves
 * out panels.
 */
#include "screen_placement.h"

#include "platform/toolkit/layout_parts.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

long long OverlapArea(const QRect& a, const QRect& b)
{
    const QRect overlap = a.intersected(b);
    // Widening one factor first makes the product 64-bit, so a huge rectangle cannot overflow int.
    return overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
}

QScreen* ScreenMeantFor(const QRect& designed)
{
    QScreen* best = nullptr;
    long long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long area = OverlapArea(designed, screen->geometry());
        // On equal overlaps the earlier screen stays; zero overlap never wins, which leaves the
        // primary screen.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

}  // namespace

QRect MovedInside(const QRect& outer, const QRect& area)
{
    return QRect(QPoint(StartWithinArea(outer.x(), outer.width(), area.x(), area.width()),
                        StartWithinArea(outer.y(), outer.height(), area.y(), area.height())),
                 outer.size());
}

QRect PlacedOnScreen(const QRect& designed)
{
    const QScreen* screen = ScreenMeantFor(designed);
    return screen ? MovedInside(designed, screen->availableGeometry()) : designed;
}
