#pragma once
// TQuadTree: a single-level grid of 2^depth x 2^depth cells over a box; each
// cell holds a list of integers in the grid's own pool, made the first time
// the cell is asked for. Any coordinate, NaN and infinities included, falls in
// a cell: positions off the grid land in the nearest edge cell, and a box of
// zero width or height has one column or row.
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/roads/int_pool.h"
#include "kernel/roads/owned_block.h"

#include <cstdint>
#include <memory>

namespace polvex {

class TQuadTree {
 public:
  static constexpr int32_t kMaxDepth = 15;

  // depth is clamped to 0 .. kMaxDepth; expectedItems sizes the cell lists.
  TQuadTree(int32_t depth, const TRectD& box, int32_t expectedItems);
  TQuadTree(const TQuadTree&) = delete;
  TQuadTree& operator=(const TQuadTree&) = delete;

  int32_t CellOfPoint(double x, double y) { return CellList(CellX(x, 0), CellY(y, 0)); }
  int32_t NeighbourCell(int32_t dx, int32_t dy, double x, double y) {
    return CellList(CellX(x, dx), CellY(y, dy));
  }
  // The number (cx + cy * n) of the cell NeighbourCell would give, without making its list.
  int32_t CellNumber(int32_t dx, int32_t dy, double x, double y) const {
    return CellY(y, dy) * n_ + CellX(x, dx);
  }
  double CellWidth() const { return cellWidth_; }
  double CellHeight() const { return cellHeight_; }
  // The list of the one cell that holds the whole box; -1 when it spans cells.
  int32_t CellOfRect(const TRectD& box);
  // 1 when stored; 0 (after "Error on write in LeafMem") when the pool refused.
  int AddPoint(double x, double y, int32_t value);
  // 0 without a message when the box spans cells.
  int AddRect(const TRectD& box, int32_t value);
  int32_t First(int32_t& list) { return pool_.First(list); }
  int32_t Next(int32_t& list) { return pool_.Next(list); }

  // Moves the cell heads and, right behind them, the pool into caller memory
  // (destination) or back into memory of their own (null). Byte size of both.
  size_t Serialize(int32_t* destination);
  size_t ByteSize() const { return HeadsBytes() + pool_.ByteSize(); }

  int32_t CellsPerSide() const { return n_; }
  int32_t Depth() const { return depth_; }
  bool Owns() const { return ownedHeads_ != nullptr; }
  const TMemInt& Pool() const { return pool_; }
  const int32_t* Heads() const { return heads_; }

 private:
  size_t HeadsBytes() const { return static_cast<size_t>(n_) * n_ * sizeof(int32_t); }
  int32_t CellX(double x, int32_t step) const { return Cell(x, xmin_, cellWidth_, step); }
  int32_t CellY(double y, int32_t step) const { return Cell(y, ymin_, cellHeight_, step); }
  int32_t Cell(double v, double origin, double size, int32_t step) const;
  int32_t CellList(int32_t cx, int32_t cy);
  int StoreChecked(int32_t list, int32_t value);

  int32_t depth_;
  int32_t n_;
  int32_t slots_;
  double xmin_, ymin_, cellWidth_, cellHeight_;
  TOwnedBlock<int32_t> ownedHeads_;
  int32_t* heads_;
  TMemInt pool_;
};

}  // namespace polvex
