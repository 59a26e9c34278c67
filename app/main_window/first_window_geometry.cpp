#include "app/main_window/first_window_geometry.h"

#include "app/widgets/settle_watch.h"

#include <QScreen>
#include <QWidget>

#include <utility>

namespace pv {
namespace {

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  return screen ? screen->availableGeometry() : QRect();
}

constexpr char kWatchName[] = "firstWindowFrameWatch";

// Fits the window into the free area as its frame now is; true once a frame
// is known and the window lies inside, or once something else gave the window
// another size than the one it was placed at (then that size is meant).
bool FitWithFrame(QWidget& window, QSize& placedSize, const std::function<void()>& placed) {
  const QRect available = AvailableArea(window);
  if (available.isEmpty() || window.size() != placedSize) return true;
  const QMargins frame = FrameOf(window);
  if (available.contains(window.geometry().marginsAdded(frame))) return !frame.isNull();
  const QRect place = FirstWindowGeometry(window.size(), available, frame);
  window.setMinimumSize(window.minimumSize().boundedTo(place.size()));
  window.setGeometry(place);
  placedSize = place.size();
  if (placed) placed();
  return false;  // looked at again once the window manager has carried it out
}

}  // namespace

QRect FirstWindowGeometry(QSize wanted, const QRect& available, const QMargins& frame) {
  const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
  const QSize size = wanted.boundedTo(room);
  const QSize framed = size.grownBy(frame);
  const QPoint frameTopLeft(available.left() + (available.width() - framed.width()) / 2,
                            available.top() + (available.height() - framed.height()) / 2);
  return QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size);
}

void PlaceFirstWindow(QWidget& window, QSize wanted, std::function<void()> placed) {
  if (window.isVisible()) return;
  const QRect available = AvailableArea(window);
  if (available.isEmpty()) {
    window.resize(wanted);
    return;
  }
  const QRect place = FirstWindowGeometry(wanted, available, FrameOf(window));
  window.setMinimumSize(window.minimumSize().boundedTo(place.size()));
  window.setGeometry(place);
  WatchUntilSettled(
      window, kWatchName,
      [&window, placedSize = place.size(), placed]() mutable { return FitWithFrame(window, placedSize, placed); },
      placed);
}

bool FirstWindowSettled(const QWidget& window) { return Settled(window, kWatchName); }

}  // namespace pv
