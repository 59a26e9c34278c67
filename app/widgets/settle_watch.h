#pragma once
// Window managers give a new window its frame (title bar and borders) at a
// moment of their own, after the window shows and without telling the
// window. A settle watch looks at a window whenever it shows, moves or is
// resized, and at short intervals from its showing, until a check says the
// window is settled (ten seconds at most), then runs a last step and goes.
#include <QMargins>

#include <functional>

class QWidget;

namespace pv {

// Watches the window under the name (one watch per name; a second call with
// the same name replaces the first one's steps). `check` places the window as
// need be and tells whether it is settled; `done` runs once when it is, or
// when the wait ran out.
void WatchUntilSettled(QWidget& window, const char* name, std::function<bool()> check, std::function<void()> done = {});

// False while a watch of that name looks at the window.
bool Settled(const QWidget& window, const char* name);

// The frame the platform reports for the window now (none before it knows one).
QMargins FrameOf(const QWidget& window);

}  // namespace pv
