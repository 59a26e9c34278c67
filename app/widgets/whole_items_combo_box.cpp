#include "app/widgets/whole_items_combo_box.h"

#include "app/widgets/window_placement.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace pv {
namespace {

// Whether the style's size hint of an entry counts the entry's text: Fusion's
// menu-like entries of an opened drop-down leave it out (the drop-down adds
// its own text width, without the entry's check column). Entries whose texts
// differ in width tell; with a single width the text is taken as left out.
bool HintsCountText(const std::vector<int>& hints, const std::vector<int>& texts) {
  for (std::size_t i = 1; i < hints.size(); ++i)
    if (texts[i] != texts[0]) return hints[i] != hints[0];
  return false;
}

}  // namespace

int TWholeItemsComboBox::WidestEntry() const {
  const QAbstractItemView* list = view();
  std::vector<int> hints, texts;
  for (int row = 0; row < count(); ++row) {
    const QModelIndex entry = model()->index(row, modelColumn());
    hints.push_back(list->sizeHintForIndex(entry).width());
    // The opened list writes its entries in the drop-down's font (bold here),
    // or in an entry's own font.
    const QVariant own = entry.data(Qt::FontRole);
    const QFont font = own.isValid() ? qvariant_cast<QFont>(own).resolve(this->font()) : this->font();
    texts.push_back(QFontMetrics(font).horizontalAdvance(itemText(row)));
  }
  const bool counted = HintsCountText(hints, texts);
  int widest = 0;
  for (std::size_t i = 0; i < hints.size(); ++i) widest = std::max(widest, hints[i] + (counted ? 0 : texts[i]));
  return widest;
}

void TWholeItemsComboBox::showPopup() {
  QComboBox::showPopup();
  QAbstractItemView* list = view();
  QWidget* popup = list->window();
  if (!popup || popup == window()) return;
  // Everything around the entries: the popup's frame and margins, and the
  // scroll bar when there is one.
  const int frame = popup->width() - list->viewport()->width();
  const int wanted = WidestEntry() + frame;
  if (wanted <= popup->width()) return;
  QRect place = popup->geometry();
  place.setWidth(wanted);
  // Kept on the screen: moved left where it would reach past its right edge.
  if (const QScreen* screen = popup->screen()) place = KeptWithinAcross(place, screen->availableGeometry());
  popup->setGeometry(place);
}

}  // namespace pv
