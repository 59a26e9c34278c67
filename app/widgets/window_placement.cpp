#include "app/widgets/window_placement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace pv {

QRect KeptWithinAcross(QRect place, const QRect& room) {
  if (place.right() > room.right()) place.moveRight(room.right());
  if (place.left() < room.left()) place.moveLeft(room.left());
  return place;
}

namespace {

// `place` moved as little as keeps it inside `room`; one larger than the room
// keeps its top-left corner in it.
QRect KeptWithin(QRect place, const QRect& room) {
  place = KeptWithinAcross(place, room);
  if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
  if (place.top() < room.top()) place.moveTop(room.top());
  return place;
}

int DistanceBetween(const QPoint& a, const QPoint& b) { return (a - b).manhattanLength(); }

}  // namespace

QRect NearestClearPlace(const QRect& wanted, const QRect& room, const QRect& keepClear) {
  const QRect inside = KeptWithin(wanted, room);
  if (!inside.intersects(keepClear)) return inside;
  QRect below = inside, above = inside, right = inside, left = inside;
  below.moveTop(keepClear.bottom() + 1);
  above.moveBottom(keepClear.top() - 1);
  right.moveLeft(keepClear.right() + 1);
  left.moveRight(keepClear.left() - 1);
  QRect best = inside;
  int bestDistance = -1;
  for (const QRect& beside : {below, above, right, left}) {
    const QRect candidate = KeptWithin(beside, room);
    if (!room.contains(candidate) || candidate.intersects(keepClear)) continue;
    const int distance = DistanceBetween(candidate.topLeft(), wanted.topLeft());
    if (bestDistance < 0 || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

void CentreOverParentWindow(QWidget& window) {
  const QWidget* parent = window.parentWidget();
  if (!parent) return;
  const QWidget* owner = parent->window();
  // A window never sized takes its own size as it would on showing.
  if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  QRect place(QPoint(), window.size());
  place.moveCenter(owner->frameGeometry().center());
  if (const QScreen* screen = owner->screen()) {
    const QRect room = screen->availableGeometry();
    // The frame the window will get, as far as the platform knows it now.
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QRect framed = place.marginsAdded(frame);
    place.translate(std::max(0, room.left() - framed.left()) - std::max(0, framed.right() - room.right()),
                    std::max(0, room.top() - framed.top()) - std::max(0, framed.bottom() - room.bottom()));
  }
  window.setGeometry(place);
}

}  // namespace pv
