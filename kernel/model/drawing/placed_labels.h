#pragma once
// The labels already placed in one layer pass, and whether a new one would
// overlap any of them. A grid over the screen finds the few placed labels
// near a new one, so a pass with many labels stays linear: each cell holds a
// chain of the labels filed in it. The cells over the drawing surface are
// found by index in one array; the cells of labels hanging off the surface,
// however far, through an open table by the cell. In a pass of many labels,
// upright labels over the surface cover bits of the points they hold
// instead: one of them meets a new upright label exactly when a point under
// it is covered. They are filed in the cells as well only once a turned or
// far label needs them there.
#include <cstdint>
#include <vector>

#include "kernel/model/drawing/covered_points.h"
#include "kernel/model/drawing/label_placement.h"

namespace polvex {

// Whether two labels overlap: their bounding rectangles meet (touching counts)
// and an edge of one crosses an edge of the other, or one lies wholly inside
// the other.
bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b);

class PlacedLabels {
 public:
  // Room for that many labels, so a pass adding them does not move them, and
  // the cells over the drawing surface, width by height pixels from (0, 0),
  // found by index. Asked before any label is added; the answers are the same
  // whatever the surface.
  void Reserve(size_t count, int surfaceWidth, int surfaceHeight);
  // The questions may file the labels kept aside in the cells first.
  bool Collides(const TLabelQuad& label);
  // Whether an upright placed label meets the area (touching counts). Any
  // upright label holding the area then overlaps that one, so a label known
  // only by a line it holds collides whatever its width turns out to be.
  bool UprightMeets(const TRectI& area);
  void Add(const TLabelQuad& label);
  // Adds the label unless it collides; whether it was added. The same as
  // asking Collides, then adding, with the grid looked up once.
  bool Place(const TLabelQuad& label);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The cells a pixel box lies in, inclusive, and whether they are too many
  // to file a label in.
  struct CellSpan {
    int left, top, right, bottom;
    bool oversized;
    long long Count() const {
      return (static_cast<long long>(right) - left + 1) * (static_cast<long long>(bottom) - top + 1);
    }
  };
  // A place of the cell table: the cell's key and its newest entry (kNone while free).
  struct Cell {
    uint64_t key = 0;
    uint32_t newest = kNone;
  };
  // A label filed in a cell, with its bounds at hand for the quick test, and
  // the entry filed in the same cell before it. The label's number carries
  // whether it is solid upright in its top bit.
  struct Entry {
    TRectI bounds;
    uint32_t label;
    uint32_t next;
  };

  // Whether the test holds for a placed label (by its number, and whether it
  // is solid upright) whose bounds meet these bounds, the span's cells.
  template <typename Test>
  [[gnu::always_inline]] bool AnyMeeting(const TRectI& bounds, const CellSpan& span, Test&& test) const;
  // Whether the visit holds for a cell of the span: its newest entry, and the cell.
  template <typename Visit>
  [[gnu::always_inline]] bool AnyCell(const CellSpan& span, Visit&& visit) const;
  static CellSpan SpanOf(const TRectI& bounds);
  [[gnu::always_inline]] bool Collides(const TLabelQuad& label, bool solid, const CellSpan& span) const;
  // Keeps a label that covers no points and files it in the cells.
  [[gnu::always_inline]] void Add(const TLabelQuad& label, bool solid, const CellSpan& span);
  // Keeps a label that covers points, filed in the cells when all are.
  void AddByPoints(const TLabelQuad& label);
  // Files a kept label in the span's cells, or among the oversized.
  void FileTagged(uint32_t tagged, const TRectI& bounds, const CellSpan& span);
  // Files the label (its number tagged) in every cell of the span.
  void File(uint32_t tagged, const TRectI& bounds, const CellSpan& span);
  // Files it in one cell: in the array, or taking the cell's place in the
  // table (made room for) outside it.
  void FileIn(int cx, int cy, uint32_t tagged, const TRectI& bounds);

  // Whether the span lies in the array of cells found by index.
  bool Dense(const CellSpan& span) const {
    return span.left >= dense_.left && span.right <= dense_.right && span.top >= dense_.top &&
           span.bottom <= dense_.bottom;
  }
  // The head of the cell's chain in that array; null for a cell outside it.
  const uint32_t* DenseHead(int cx, int cy) const;
  uint32_t* DenseHead(int cx, int cy);
  // The newest entry of the cell; kNone when nothing is filed there.
  uint32_t NewestIn(int cx, int cy) const;

  // The place of the cell in the table, or the free place where it goes.
  size_t Probe(uint64_t key) const;
  // Room in the table for that many more cells.
  void MakeRoom(size_t more);
  void Regrow(size_t size);
  size_t Home(uint64_t key) const;
  // Keeps the label in the list, not yet filed; its number.
  uint32_t Keep(const TLabelQuad& label);
  // Whether the bounds of a solid upright label lie where points are covered.
  bool ByPoints(const TRectI& bounds, bool solid) const { return solid && coveringPoints_ && points_.Holds(bounds); }
  // Files the labels known so far only by their points in the cells, and
  // every label from now on.
  void FileAll();

  std::vector<TLabelQuad> labels_;
  CellSpan dense_ = {0, 0, -1, -1, false};  // the cells of the array, none until a surface is given
  int denseWidth_ = 0;
  std::vector<uint32_t> heads_;  // the array, row by row: each cell's newest entry
  std::vector<Cell> cells_;      // the table, a power of two of places, at most half full
  int cellBits_ = 0;             // log2 of the number of places
  size_t cellsUsed_ = 0;
  std::vector<Entry> entries_;
  std::vector<uint32_t> oversized_;  // labels spanning too many cells to file (tagged), checked always
  bool coveringPoints_ = false;      // whether the points over the surface are in use
  CoveredPoints points_;
  std::vector<uint32_t> byPointsOnly_;  // labels not yet filed in the cells (tagged)
  bool filingAll_ = false;              // every label is filed in the cells
  size_t notByPoints_ = 0;              // labels in the cells that cover no points
};

}  // namespace polvex
