#pragma once
// What a buffer zone covers for certain, so that the sweep can leave out the
// segments whose band lies inside it.
//
// Where an outline's vertices lie far closer together than the distance
// (jagged detail, a spike at every vertex), the band of most segments lies
// wholly inside the discs of their neighbours' vertices, and only those near
// the zone's edge shape it; yet widening them all costs the crossings of every
// band with every other within the distance. A grid of square cells, each
// marked covered when it lies wholly inside the disc of some vertex, tells
// them apart: a segment whose band keeps clear of every uncovered cell can be
// left out, provided the covered cells themselves join the zone. The cells lie
// inside the zone (their discs are taken smaller by the arcs' tolerance than
// the zone's own arcs), and a left-out band lies inside them, so the zone
// made of the covered cells and the other bands is the zone of all bands.
//
// Where an outline crosses itself everywhere, the same holds of cells whose
// diagonal is within the distance: a cell a segment passes through lies in
// that segment's band, and a cell no segment passes through lies wholly
// inside or wholly outside the area, as its centre does. Those cells make
// the area's fill without uniting its rings, whose crossings cost time that
// grows with their square, and hide the bands of the segments amid them.
#include <clipper.hpp>

#include <cstddef>
#include <vector>

namespace polvex {

class TZoneCover {
 public:
  // No cells: nothing is known covered.
  TZoneCover() = default;
  // Cells over `box` (grid units) widened by `delta`, up to 64 for each of
  // `vertices` and 2^23 in all, for bands of half-width `delta` and discs of
  // `radius` (below delta). No cells for a few thousand vertices, nor when
  // they would come out coarser than a quarter of the distance: the vertices
  // are not dense enough for discs to hide segments.
  static TZoneCover ForDiscs(const ClipperLib::IntRect& box, size_t vertices, double delta, double radius);
  // Cells over `box` widened by `delta` whose diagonal is `radius` (below
  // delta), for outlines whose segments reach `reach` grid units along x and
  // y together: every point of a cell a segment passes through lies within
  // `radius` of it. No cells when there would be more than 2^23 of them, or
  // when walking the segments would pass through more than 4 x 10^8 (seconds
  // of work).
  static TZoneCover ForOutlines(const ClipperLib::IntRect& box, double reach, double delta, double radius);

  bool Active() const { return columns_ > 0; }
  // The side of a cell in grid units (0 without cells).
  double Step() const { return step_; }
  // Marks the cells wholly inside the disc of `radius` round `centre`.
  void AddDisc(const ClipperLib::IntPoint& centre);
  // Marks the cells the segment passes through (and those it passes within
  // a hair of).
  void AddSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b);
  // An edge of an area's rings, given all of them: the cells whose centres
  // lie inside the rings by the even-odd rule are marked, which holds for
  // every point of a cell no edge passes through.
  void AddRingEdge(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b);
  // After the last mark: how far each cell lies from the nearest unmarked one.
  void Finish();
  // Whether everything within delta of the segment lies in marked cells.
  bool BandCovered(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
  // How far the point lies from the nearest unmarked cell, in grid units
  // (measured between cell centres; 0 outside the cells or before Finish).
  double Clearance(const ClipperLib::IntPoint& p) const;
  // The marked cells as rectangles turning positively (rows of equal runs
  // joined into one rectangle).
  ClipperLib::Paths Region() const;

 private:
  TZoneCover(const ClipperLib::IntRect& box, double delta, double radius, double step);
  size_t Cell(double x, double y, bool& inside) const;
  // Column or row coordinates of a grid point, in cells from the origin.
  double Column(double x) const { return (x - originX_) / step_; }
  double Row(double y) const { return (y - originY_) / step_; }

  double delta_ = 0, radius_ = 0, step_ = 0, originX_ = 0, originY_ = 0;
  size_t columns_ = 0, rows_ = 0;
  // Per row, columns + 1 entries until Finish: covering discs starting and
  // ending at each column; cells passed through and even-odd flips.
  std::vector<int> discs_;
  std::vector<unsigned char> marks_;
  std::vector<float> distance_;  // cells from each cell's centre to the nearest unmarked one's
};

}  // namespace polvex
