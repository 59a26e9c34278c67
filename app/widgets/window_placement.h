#pragma once
// A tool window opens over the window it belongs to, not where the platform
// puts a new window (the screen's corner where no window manager places it).
class QWidget;

namespace pv {

// Centres the top-level window over its parent's window, kept inside the free
// area of the parent's screen. Nothing without a parent.
void CentreOverParentWindow(QWidget& window);

}  // namespace pv
