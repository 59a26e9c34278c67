#pragma once
// Where the main window first shows: at the size it asks for, but never
// beyond the free area of its screen (window frame included), and centred on
// that area. Window managers draw the frame only once the window is shown, so
// the place is checked again when the frame is known.
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace pv {

// The window's own rectangle (without its frame) for a window that wants
// `wanted`, has the frame `frame` around it and shows in `available`.
QRect FirstWindowGeometry(QSize wanted, const QRect& available, const QMargins& frame);

// Sizes and places the window so on its screen; its minimum size is lowered
// to the free area where that is smaller. Nothing once the window is shown.
// Once it shows, the window is watched until its frame is known (the window
// manager sets it at a moment of its own; the watch gives up after ten
// seconds): whenever the frame reaches out of the free area the window is
// fitted again; the watch also ends when something else resizes the window.
// `placed` runs after each such fit and when the watch ends.
void PlaceFirstWindow(QWidget& window, QSize wanted, std::function<void()> placed = {});

// True once the watch of PlaceFirstWindow has ended (or there was none).
bool FirstWindowSettled(const QWidget& window);

}  // namespace pv
