#pragma once
// The labels already placed in one layer pass, and whether a new one would
// overlap any of them. A grid of cells over the screen finds the few placed
// labels near a new one, so a pass with many labels stays linear: each cell
// holds a chain of the labels filed in it. The cells over the drawing surface
// are found by index in one array, those of labels hanging off it, however
// far, through a hash by the cell. A label spanning too many cells to file is
// kept in a short list looked at every time.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/model/drawing/label_placement.h"

namespace polvex {

// Whether two labels overlap: their bounding rectangles meet (touching counts)
// and an edge of one crosses an edge of the other, or one lies wholly inside
// the other.
bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b);

class TPlacedLabels {
 public:
  // Room for that many labels, and the cells over the drawing surface, width
  // by height pixels from (0, 0), found by index. Asked before any label is
  // added; the answers are the same whatever the surface.
  void Reserve(size_t count, int surfaceWidth, int surfaceHeight);
  bool Collides(const TLabelQuad& label) const;
  // Whether an upright placed label meets the area (touching counts). Any
  // upright label holding the area then overlaps that one, so a label known
  // only by a line it holds collides whatever its width turns out to be.
  bool UprightMeets(const TRectI& area) const;
  void Add(const TLabelQuad& label);
  // Adds the label unless it collides; whether it was added.
  bool Place(const TLabelQuad& label);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The cells a pixel box lies in, inclusive.
  struct TCellSpan {
    int left, top, right, bottom;
    long long Count() const {
      return (static_cast<long long>(right) - left + 1) * (static_cast<long long>(bottom) - top + 1);
    }
  };
  // A label filed in a cell, with its bounds at hand for the quick test, and
  // the entry filed in the same cell before it.
  struct TEntry {
    TRectI bounds;
    uint32_t label;
    uint32_t next;
  };
  struct TPlaced {
    TLabelQuad quad;
    bool solid;  // upright and neither flat nor a point: meets exactly where its rectangle does
    bool upright;
  };

  static TCellSpan SpanOf(const TRectI& bounds);
  static bool Oversized(const TCellSpan& span);
  // Whether the test holds for a placed label whose bounds meet these bounds.
  template <typename Test>
  bool AnyMeeting(const TRectI& bounds, Test&& test) const;
  bool Collides(const TLabelQuad& label, bool solid) const;
  void Add(const TLabelQuad& label, bool solid);
  // The cell's newest entry; kNone when nothing is filed there.
  uint32_t NewestIn(int cx, int cy) const;
  // The head of the cell's chain, made when the cell is new.
  uint32_t& HeadOf(int cx, int cy);
  // The head's place in the array over the surface; null for a cell outside it.
  const uint32_t* ArrayHead(int cx, int cy) const;

  std::vector<TPlaced> labels_;
  std::vector<TEntry> entries_;
  TCellSpan array_ = {0, 0, -1, -1};  // the cells found by index, none until a surface is given
  std::vector<uint32_t> heads_;       // their newest entries, row by row
  std::unordered_map<uint64_t, uint32_t> offArray_;  // the newest entry of each other cell used
  std::vector<uint32_t> oversized_;                  // labels spanning too many cells to file
};

}  // namespace polvex
