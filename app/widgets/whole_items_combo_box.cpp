#include "app/widgets/whole_items_combo_box.h"

#include <QAbstractItemView>
#include <QScreen>

#include <algorithm>

namespace pv {

void TWholeItemsComboBox::showPopup() {
  QComboBox::showPopup();
  QAbstractItemView* list = view();
  QWidget* popup = list->window();
  if (!popup || popup == window()) return;
  int widest = 0;
  for (int row = 0; row < count(); ++row)
    widest = std::max(widest, list->sizeHintForIndex(model()->index(row, modelColumn())).width());
  // Everything around the entries: the popup's frame and margins, and the
  // scroll bar when there is one.
  const int frame = popup->width() - list->viewport()->width();
  const int wanted = widest + frame;
  if (wanted <= popup->width()) return;
  QRect place = popup->geometry();
  place.setWidth(wanted);
  // Kept on the screen: moved left where it would reach past its right edge.
  if (const QScreen* screen = popup->screen()) {
    const QRect room = screen->availableGeometry();
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.left() < room.left()) place.moveLeft(room.left());
  }
  popup->setGeometry(place);
}

}  // namespace pv
