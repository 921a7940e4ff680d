#pragma once

// Where a top-level window opens: at its designed place, unless it would reach past the
// available area (the screen less panels and docks) of the screen it is meant for. Then it is
// moved the least distance that brings it inside; a window larger than that area goes to the
// area's top or left edge, so that its title bar stays in reach. Its size never changes. The
// screen is the one the designed place overlaps most, else the primary one.

#include <QRect>

// outer moved the least distance that keeps it within area, as far as it fits.
QRect MovedInside(const QRect& outer, const QRect& area);

// The outer frame designed for a window, as it is to open on this desktop.
QRect PlacedOnScreen(const QRect& designed);
