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

// The place nearest to `wanted` (a window's frame) that lies whole inside
// `room` and does not overlap `keepClear`: `wanted` itself when it does, else
// `wanted` moved inside `room`, or beside `keepClear` (below, above, right or
// left of it). When nothing in `room` is clear, `wanted` moved inside `room`.
QRect NearestClearPlace(const QRect& wanted, const QRect& room, const QRect& keepClear);

// Centres the top-level window over its parent's window, kept inside the free
// area of the parent's screen. Nothing without a parent.
void CentreOverParentWindow(QWidget& window);

}  // namespace pv
