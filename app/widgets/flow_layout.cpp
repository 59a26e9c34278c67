/*
 * A QLayout that flows shown items into rows. Arrange does the work for both heightForWidth
 * (measuring only) and setGeometry (placing). It fills a row until the next item would pass the
 * width, then sets the row's height from its tallest hint and hands the unused width to the items
 * that may grow. Items are owned by the layout and deleted with it.
 */
#include "app/widgets/flow_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <vector>

namespace pv {
namespace {

// A hidden widget's item is empty; it takes no room and no spacing.
bool Shown(const QLayoutItem* item) { return !item->isEmpty(); }

bool Grows(const QLayoutItem* item) { return (item->expandingDirections() & Qt::Horizontal) != 0; }

}  // namespace

TFlowLayout::TFlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::insertWidget(int index, QWidget* widget) {
  // The widget becomes a child of the layout's parent widget.
  addChildWidget(widget);
  auto* item = new QWidgetItem(widget);
  // A negative or too-large index appends.
  if (index < 0 || index > count()) index = count();
  items_.insert(index, item);
  invalidate();
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* TFlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_.at(index) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

int TFlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const QLayoutItem* item : items_) {
    if (!Shown(item)) continue;
    const QSize hint = item->sizeHint();
    width += hint.width();
    height = std::max(height, hint.height());
    ++shown;
  }
  // Spacing is counted only between shown items: three items get two gaps.
  width += std::max(0, shown - 1) * spacing();
  const QMargins margins = contentsMargins();
  return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (Shown(item)) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // A negative width, as from margins wider than the rectangle, is taken as no room at all.
  const int room = std::max(0, area.width());
  struct Placed {
    QLayoutItem* item;
    int width;
  };
  int top = area.top();
  std::vector<Placed> row;
  int rowWidth = 0;  // of the items in `row`, with the spacing between them

  // Sets one row: the growing items share what is left, all centred in the row's height.
  auto finishRow = [&] {
    if (row.empty()) return;
    int height = 0;
    for (const Placed& placed : row) height = std::max(height, placed.item->sizeHint().height());
    const int growing = static_cast<int>(std::count_if(row.begin(), row.end(), [](const Placed& p) { return Grows(p.item); }));
    // Left over from the items' own widths; a row wider than the room leaves nothing to share.
    int spare = std::max(0, room - rowWidth);
    if (apply) {
      int left = area.left();
      int growingLeft = growing;
      for (const Placed& placed : row) {
        int width = placed.width;
        if (Grows(placed.item) && growingLeft > 0) {
          // The remainder goes to the last growing items: 10 spare pixels among three give 3, 3
          // and 4.
          const int share = spare / growingLeft;
          width += share;
          spare -= share;
          --growingLeft;
        }
        // An item no taller than its hint (or its minimum, if that is larger) is centred
        // vertically; nothing is taller than the row.
        const int itemHeight = std::min(height, std::max(placed.item->sizeHint().height(), placed.item->minimumSize().height()));
        placed.item->setGeometry(QRect(left, top + (height - itemHeight) / 2, width, itemHeight));
        left += width + spacing();
      }
    }
    top += height + spacing();
    row.clear();
    rowWidth = 0;
  };

  for (QLayoutItem* item : items_) {
    if (!Shown(item)) continue;
    // An item wider than the room is narrowed to it and so stands in a row of its own.
    const int width = std::min(item->sizeHint().width(), room);
    const int needed = row.empty() ? width : rowWidth + spacing() + width;
    // The first item of a row is always placed, however wide.
    if (!row.empty() && needed > room) finishRow();
    rowWidth = row.empty() ? width : rowWidth + spacing() + width;
    row.push_back({item, width});
  }
  finishRow();
  // Each finished row adds a trailing spacing, which is taken off here; with no shown items the
  // height is only the margins.
  const int used = top > area.top() ? top - spacing() - area.top() : 0;
  const QMargins margins = contentsMargins();
  return used + margins.top() + margins.bottom();
}

}  // namespace pv
