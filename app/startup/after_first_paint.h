#pragma once
// Work that a window's first picture need not wait for: it runs once the
// widget has been painted for the first time, right after that paint.
#include <functional>

class QWidget;

namespace pv {

// Runs `action` on the window thread after the widget's first paint event has
// been handled. Nothing runs when the widget goes before it is painted.
void RunAfterFirstPaint(QWidget& widget, std::function<void()> action);

}  // namespace pv
