#pragma once
// The labels already placed in one layer pass, and whether a new one would
// overlap any of them. A grid over the screen finds the few placed labels
// near a new one, so a pass with many labels stays linear: each cell holds a
// chain of the labels filed in it, found through an open table by the cell.
#include <cstdint>
#include <vector>

#include "kernel/model/drawing/label_placement.h"

namespace polvex {

// Whether two labels overlap: their bounding rectangles meet (touching counts)
// and an edge of one crosses an edge of the other, or one lies wholly inside
// the other.
bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b);

class PlacedLabels {
 public:
  // Room for that many labels, so a pass adding them does not move them.
  void Reserve(size_t count);
  bool Collides(const TLabelQuad& label) const;
  // Whether an upright placed label meets the area (touching counts). Any
  // upright label holding the area then overlaps that one, so a label known
  // only by a line it holds collides whatever its width turns out to be.
  bool UprightMeets(const TRectI& area) const;
  void Add(const TLabelQuad& label);
  // Adds the label unless it collides; whether it was added. The same as
  // asking Collides, then adding, with the grid looked up once.
  bool Place(const TLabelQuad& label);

 private:
  // Whether the test holds for a placed label (by its number) whose bounds meet these bounds.
  template <typename Test>
  bool AnyMeeting(const TRectI& bounds, Test&& test) const;
  bool Oversized(const TRectI& bounds) const;
  static constexpr uint32_t kNone = UINT32_MAX;
  // A place of the cell table: the cell's key and its newest entry (kNone while free).
  struct Cell {
    uint64_t key = 0;
    uint32_t newest = kNone;
  };
  // A label filed in a cell, with its bounds at hand for the quick test, and
  // the entry filed in the same cell before it.
  struct Entry {
    TRectI bounds;
    uint32_t label;
    uint32_t next;
  };
  // The place of the cell in the table, or the free place where it goes.
  size_t Probe(uint64_t key) const;
  // The newest entry of the cell; kNone when nothing is filed there.
  uint32_t NewestIn(uint64_t key) const;
  // Files the label in the cell at its place (found by Probe since the last change).
  void FileAt(size_t place, uint64_t key, uint32_t label, const TRectI& bounds);
  // Room in the table for that many more cells.
  void MakeRoom(size_t more);
  void Regrow(size_t size);
  size_t Home(uint64_t key) const;
  // Keeps the label in the lists, not yet filed; its number.
  uint32_t Keep(const TLabelQuad& label, bool solid);

  std::vector<TLabelQuad> labels_;
  std::vector<TRectI> bounds_;          // the labels' bounds again, side by side for the quick test
  std::vector<uint8_t> solidUpright_;   // upright and neither flat nor a point
  std::vector<Cell> cells_;             // a power of two of them, at most half full
  int cellBits_ = 0;                    // log2 of the number of places
  size_t cellsUsed_ = 0;
  std::vector<Entry> entries_;
  std::vector<uint32_t> oversized_;  // labels spanning too many cells to file, checked always
};

}  // namespace polvex
