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
