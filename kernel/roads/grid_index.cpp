#include "kernel/roads/grid_index.h"

#include "kernel/roads/owned_block.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace polvex {

namespace {

int32_t SidesFor(int32_t depth) { return depth <= 0 ? 1 : int32_t{1} << depth; }

int32_t PoolCapacity(int32_t n, int32_t slotCount) {
  const int64_t ints = static_cast<int64_t>(n) * n * (static_cast<int64_t>(slotCount) + 3);
  if (ints > std::numeric_limits<int32_t>::max()) throw std::length_error("grid too large");
  return static_cast<int32_t>(ints);
}

}  // namespace

TQuadTree::TQuadTree(int32_t depth, const TRectD& box, int32_t expectedItems)
    : depth_(std::clamp<int32_t>(depth, 0, kMaxDepth)),
      n_(SidesFor(depth_)),
      slots_(std::max<int32_t>(1, static_cast<int32_t>(std::max<int64_t>(expectedItems, 0) /
                                                       (static_cast<int64_t>(n_) * n_)))),
      xmin_(box.xmin),
      ymin_(box.ymin),
      cellWidth_((box.xmax - box.xmin) / n_),
      cellHeight_((box.ymax - box.ymin) / n_),
      ownedHeads_(NewZeroedBlock<int32_t>(static_cast<size_t>(n_) * n_)),
      heads_(ownedHeads_.get()),
      pool_(PoolCapacity(n_, slots_), 1000) {
  std::fill(heads_, heads_ + static_cast<size_t>(n_) * n_, -1);
}

namespace {

// The unclamped cell number trunc((v - origin) / size + step), kept in double;
// a cell size that is zero, negative or not finite makes a single column or row.
double RawCell(double v, double origin, double size, int32_t step) {
  if (!(size > 0) || !std::isfinite(size)) return 0;
  return std::trunc((v - origin) / size + step);
}

}  // namespace

// Clamped while still a double, so NaN and infinities give an edge cell.
int32_t TQuadTree::Cell(double v, double origin, double size, int32_t step) const {
  const double raw = RawCell(v, origin, size, step);
  if (std::isnan(raw)) return 0;
  return static_cast<int32_t>(std::clamp(raw, 0.0, static_cast<double>(n_ - 1)));
}

int32_t TQuadTree::CellList(int32_t cx, int32_t cy) {
  int32_t& head = heads_[static_cast<size_t>(cy) * n_ + cx];
  if (head < 0) head = pool_.NewList(slots_);
  return head;
}

int32_t TQuadTree::CellOfRect(const TRectD& box) {
  // The corners' cells are compared unclamped: a box reaching past the grid
  // edge spans cells, and NaN never compares equal.
  const bool oneColumn = RawCell(box.xmin, xmin_, cellWidth_, 0) == RawCell(box.xmax, xmin_, cellWidth_, 0);
  const bool oneRow = RawCell(box.ymax, ymin_, cellHeight_, 0) == RawCell(box.ymin, ymin_, cellHeight_, 0);
  return oneColumn && oneRow ? CellOfPoint(box.xmax, box.ymin) : -1;
}

int TQuadTree::StoreChecked(int32_t list, int32_t value) {
  if (list >= 0 && pool_.Add(list, value)) return 1;
  platform::ShowMessageBox(QStringLiteral("Error"), QStringLiteral("Error on write in LeafMem"));
  return 0;
}

int TQuadTree::AddPoint(double x, double y, int32_t value) {
  return StoreChecked(CellOfPoint(x, y), value);
}

int TQuadTree::AddRect(const TRectD& box, int32_t value) {
  const int32_t list = CellOfRect(box);
  return list < 0 ? 0 : StoreChecked(list, value);
}

size_t TQuadTree::Serialize(int32_t* destination) {
  const size_t headBytes =
      MoveBlock(ownedHeads_, heads_, static_cast<size_t>(n_) * n_, destination);
  int32_t* poolDestination = destination ? destination + static_cast<size_t>(n_) * n_ : nullptr;
  return headBytes + pool_.Serialize(poolDestination);
}

}  // namespace polvex
