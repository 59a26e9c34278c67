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
#include <clipper.hpp>

#include <cstddef>
#include <vector>

namespace polvex {

class TZoneCover {
 public:
  // Cells over `box` (grid units) widened by `delta`, up to 64 for each of
  // `vertices` and 2^23 in all, for bands of half-width `delta` and discs of
  // `radius` (below delta). No cells for a few thousand vertices, nor when
  // they would come out coarser than a quarter of the distance: the vertices
  // are not dense enough for discs to hide segments.
  TZoneCover(const ClipperLib::IntRect& box, size_t vertices, double delta, double radius);

  bool Active() const { return columns_ > 0; }
  // Marks the cells wholly inside the disc of `radius` round `centre`.
  void AddDisc(const ClipperLib::IntPoint& centre);
  // After the last disc: how far each cell lies from the nearest uncovered one.
  void Finish();
  // Whether everything within delta of the segment lies in covered cells.
  bool BandCovered(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
  // The covered cells as rectangles turning positively (rows of equal runs
  // joined into one rectangle).
  ClipperLib::Paths Region() const;

 private:
  size_t Cell(double x, double y, bool& inside) const;

  double delta_ = 0, radius_ = 0, step_ = 0, originX_ = 0, originY_ = 0;
  size_t columns_ = 0, rows_ = 0;
  std::vector<int> discs_;       // covering discs per cell (a row's starts and ends until Finish)
  std::vector<float> distance_;  // cells from each cell's centre to the nearest uncovered one's
};

}  // namespace polvex
