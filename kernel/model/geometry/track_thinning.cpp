// Freehand track thinning by the directions that keep a line within half a
// pixel of every point since the last kept one.
#include "kernel/model/geometry/track_thinning.h"

#include <cstddef>
#include <numbers>

#include "kernel/model/geometry/geometry.h"

namespace polvex {

namespace {

constexpr double kTolerancePixels = 0.5;

TPointD AsPoint(TPointI p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

}  // namespace

std::vector<TPointI> ThinTrack(const std::vector<TPointI>& track) {
  const size_t m = track.size();
  if (m < 2) return {};
  std::vector<TPointI> kept{track[0]};
  size_t start = 0;
  size_t i = 1;
  for (;;) {
    TSector allowed{-std::numbers::pi, std::numbers::pi};
    while (i < m - 1) {
      TSector towards;
      DirectionSector(AsPoint(track[start]), AsPoint(track[i]), kTolerancePixels, towards);
      TSector narrowed;
      if (!IntersectSectors(narrowed, allowed, towards)) break;
      allowed = narrowed;
      ++i;
    }
    if (i >= m - 1) {
      kept.push_back(track[m - 2]);
      break;
    }
    // p(i) left the corridor: the point before it ends the run and starts the next.
    kept.push_back(track[i - 1]);
    start = i - 1;
  }
  for (const TPointI& p : kept)
    if (p.x != kept.front().x || p.y != kept.front().y) return kept;
  return {};
}

}  // namespace polvex
