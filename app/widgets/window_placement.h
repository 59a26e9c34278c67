#pragma once
// A tool window opens over the window it belongs to, not where the platform
// puts a new window (the screen's corner where no window manager places it).
#include <QRect>

class QWidget;

namespace pv {

// `place` moved across as little as keeps it within `room` from left to right:
// left where it reaches past the right edge, then right where it starts
// before the left one.
QRect KeptWithinAcross(QRect place, const QRect& room);

// Centres the top-level window over its parent's window, kept inside the free
// area of the parent's screen. Nothing without a parent.
void CentreOverParentWindow(QWidget& window);

}  // namespace pv
