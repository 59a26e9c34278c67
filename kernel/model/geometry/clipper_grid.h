#pragma once
// The crossing between map units and Clipper's integer coordinates: the
// centre of a box moved to 0 and a power-of-two scale that brings the box's
// largest reach below 2^bits: 2^52 by default, so that a kept vertex comes
// back exactly; below 2^30 Clipper works in plain 64-bit arithmetic, several
// times faster. A grid may also turn the map a quarter (which keeps every
// ring's turning): Clipper sweeps along the grid's y, and a long shape swept
// along its length costs far less than across it. And Clipper's nested
// result back as a clipping record.
#include <clipper.hpp>

#include "kernel/model/geometry/gpc_polygon.h"

namespace polvex {

class TClipperGrid {
 public:
  // A grid for everything inside the box (an empty box: no move, scale 1).
  explicit TClipperGrid(const TRectD& box, int bits = 52, bool quarterTurn = false);

  ClipperLib::IntPoint ToGrid(double x, double y) const;
  TPointD ToPoint(const ClipperLib::IntPoint& p) const;
  ClipperLib::Paths ToPaths(const PvGpcPolygon& polygon) const;
  // A length in map units on the grid.
  double Scaled(double length) const { return length * scale_; }

 private:
  double originX_ = 0, originY_ = 0, scale_ = 1;
  bool quarterTurn_ = false;
};

// The box of every vertex of the polygon, widened into `box`.
void WidenByGpcPolygon(TRectD& box, const PvGpcPolygon& polygon);

// Each outer contour, then its holes, then the islands inside those holes;
// null when memory runs out.
GpcPolygonPtr ToGpcPolygon(const ClipperLib::PolyTree& tree, const TClipperGrid& grid);

}  // namespace polvex
