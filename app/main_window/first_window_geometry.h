#pragma once
// Where the main window first shows: at the size it asks for, but never
// beyond the free area of its screen (window frame included), and centred on
// that area. Window managers draw the frame only once the window is shown, so
// the place is checked again when the frame is known.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace pv {

// The window's own rectangle (without its frame) for a window that wants
// `wanted`, has the frame `frame` around it and shows in `available`.
QRect FirstWindowGeometry(QSize wanted, const QRect& available, const QMargins& frame);

// Sizes and places the window so on its screen; its minimum size is lowered
// to the free area where that is smaller. Nothing once the window is shown.
// When it shows, and as long as nothing else has resized it, the window is
// fitted again as soon as its frame is known and reaches out of the free
// area; that stops once a frame has been seen.
void PlaceFirstWindow(QWidget& window, QSize wanted);

}  // namespace pv
