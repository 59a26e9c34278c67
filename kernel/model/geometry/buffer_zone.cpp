#include "kernel/model/geometry/buffer_zone.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "kernel/model/geometry/clipper_grid.h"
#include "kernel/model/geometry/gpc_regions.h"

namespace polvex {

namespace {

// Lines are widened a stretch of this many segments at a time (at least 2):
// the widened stretches are united at the end. A long line widened whole makes one
// outline whose every bend loops back over its neighbours, and uniting that
// with itself costs time that grows with the square of its length.
constexpr size_t kStretchSegments = 128;
// Lines are simplified this many vertices at a time.
constexpr size_t kSimplifiedWindow = 4096;

TRectD PointsBox(const TFeatureM& object) {
  TRectD box = EmptyRectD();
  for (const TPartM& part : object.parts)
    for (const TPointD& p : part.points) WidenRectD(box, p.x, p.y);
  return box;
}

ClipperLib::Path ToPath(const TVertexArray& points, const TClipperGrid& grid) {
  ClipperLib::Path path;
  path.reserve(points.size());
  for (const TPointD& p : points) path.push_back(grid.ToGrid(p.x, p.y));
  return path;
}

// The parts of an area as one region, filled even-odd as the area is drawn:
// outer rings turning one way, holes the other.
ClipperLib::Paths AreaRings(const TFeatureM& object, const TClipperGrid& grid) {
  ClipperLib::Clipper clipper;
  for (const TPartM& part : object.parts) clipper.AddPath(ToPath(part.points, grid), ClipperLib::ptSubject, true);
  ClipperLib::Paths rings;
  clipper.Execute(ClipperLib::ctUnion, rings, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return rings;
}

// A line with the vertices that stray less than `tolerance` from the line
// between those kept left out (Douglas and Peucker): within `tolerance` of
// the line everywhere, and the line within `tolerance` of it. Its first and
// last vertices stay.
ClipperLib::Path Simplified(const ClipperLib::Path& ring, double tolerance) {
  if (ring.size() < 4) return ring;
  std::vector<bool> keep(ring.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<size_t, size_t>> spans{{0, ring.size() - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    const double ax = static_cast<double>(ring[first].X), ay = static_cast<double>(ring[first].Y);
    const double dx = static_cast<double>(ring[last].X) - ax, dy = static_cast<double>(ring[last].Y) - ay;
    const double length2 = dx * dx + dy * dy;
    double farthest = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
      // From the segment between the kept ends, not the line through them:
      // a vertex beyond an end is as far as it is from that end.
      const double px = static_cast<double>(ring[i].X) - ax, py = static_cast<double>(ring[i].Y) - ay;
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      const double distance = std::hypot(px - t * dx, py - t * dy);
      if (distance > farthest) {
        farthest = distance;
        at = i;
      }
    }
    if (farthest > tolerance) {
      keep[at] = true;
      spans.push_back({first, at});
      spans.push_back({at, last});
    }
  }
  ClipperLib::Path kept;
  for (size_t i = 0; i < ring.size(); ++i)
    if (keep[i]) kept.push_back(ring[i]);
  return kept;
}

// The same, a window of kSimplifiedWindow vertices at a time (each window's
// ends kept), so that a line of any shape costs time in proportion to its
// length: one long window can cost the square of its length.
ClipperLib::Path SimplifiedInWindows(const ClipperLib::Path& line, double tolerance) {
  if (line.size() <= kSimplifiedWindow) return Simplified(line, tolerance);
  ClipperLib::Path kept;
  for (size_t first = 0; first + 1 < line.size(); first += kSimplifiedWindow - 1) {
    const size_t last = std::min(first + kSimplifiedWindow - 1, line.size() - 1);
    const ClipperLib::Path window = Simplified(
        ClipperLib::Path(line.begin() + static_cast<std::ptrdiff_t>(first), line.begin() + static_cast<std::ptrdiff_t>(last) + 1),
        tolerance);
    // The window's first vertex is the last one of the window before.
    kept.insert(kept.end(), window.begin() + (kept.empty() ? 0 : 1), window.end());
  }
  return kept;
}

// The pieces of a zone, each a region of outer rings turning one way and
// holes the other: the swept stretches of its lines, discs, and what an area
// fills. A point covered by any piece is in the zone.
class TZonePieces {
 public:
  TZonePieces(double delta, double arcTolerance) : delta_(delta), arcTolerance_(arcTolerance) {}

  // The area's own region. Only its outline's neighbourhood can tell it from
  // an outline within half the distance of it, which the swept outline
  // covers; so it is taken simplified that far, which spares the union the
  // outline's every small wave.
  void AddFill(const ClipperLib::Paths& rings) {
    ClipperLib::Paths simplified;
    for (const ClipperLib::Path& ring : rings) simplified.push_back(SimplifiedInWindows(ring, delta_ / 2));
    ClipperLib::Paths region;
    ClipperLib::SimplifyPolygons(simplified, region, ClipperLib::pftEvenOdd);
    fill_ = std::move(region);
  }

  // The line widened with round joins, stretch by stretch, each stretch
  // taking the last segment of the one before so that their joint is a
  // round join of the later one; discs at its ends when they are round. The
  // line is first simplified within the arc tolerance: the zone moves no
  // farther than the line, and a vertex that strays less from its neighbours
  // than the arcs stray from their circles changes nothing the zone can
  // show, while every vertex more costs the widening the crossings of its
  // offset with those of its neighbours within the distance.
  void AddLine(const ClipperLib::Path& detailed, bool roundEnds) {
    if (detailed.empty()) return;
    const ClipperLib::Path line = SimplifiedInWindows(detailed, arcTolerance_);
    if (line.size() == 1) {
      stretches_.push_back(Disc(line.front()));
      return;
    }
    for (size_t first = 0;;) {
      const size_t last = std::min(first + kStretchSegments, line.size() - 1);
      ClipperLib::ClipperOffset offset(2, arcTolerance_);
      offset.AddPath(ClipperLib::Path(line.begin() + static_cast<std::ptrdiff_t>(first),
                                      line.begin() + static_cast<std::ptrdiff_t>(last) + 1),
                     ClipperLib::jtRound, ClipperLib::etOpenButt);
      offset.Execute(stretches_.emplace_back(), delta_);
      if (last + 1 == line.size()) break;
      first = last - 1;
    }
    if (roundEnds) {
      stretches_.push_back(Disc(line.front()));
      stretches_.push_back(Disc(line.back()));
    }
  }

  // Everything added, united in one sweep.
  void Unite(ClipperLib::PolyTree& zone) {
    ClipperLib::Clipper clipper;
    for (const ClipperLib::Paths& stretch : stretches_) clipper.AddPaths(stretch, ClipperLib::ptSubject, true);
    clipper.AddPaths(fill_, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, zone, ClipperLib::pftPositive, ClipperLib::pftPositive);
  }

 private:
  ClipperLib::Paths Disc(const ClipperLib::IntPoint& centre) const {
    ClipperLib::ClipperOffset offset(2, arcTolerance_);
    offset.AddPath(ClipperLib::Path{centre}, ClipperLib::jtRound, ClipperLib::etOpenRound);
    ClipperLib::Paths disc;
    offset.Execute(disc, delta_);
    return disc;
  }

  double delta_, arcTolerance_;
  std::vector<ClipperLib::Paths> stretches_;
  ClipperLib::Paths fill_;
};

}  // namespace

// The zone is the object swept by a disc of radius d: an area grown by d
// with round corners (its holes narrowed by d), a line widened by d on both
// sides with round joins and flat or round ends, a point a disc. Arcs take
// `arcPoints` vertices a full circle, as the program's circles do.
int32_t CreateBufferZone(TLayer& layer, const TFeatureM& object, double d, bool roundEnds, int32_t arcPoints) {
  if (!(d > 0) || !std::isfinite(d)) return -1;
  const bool area = IsAreaType(object.type);
  if (area || (object.type >= FT_NONE && object.type <= FT_BITMAP_SYMBOL)) roundEnds = true;
  TRectD box = PointsBox(object);
  if (!(box.xmin <= box.xmax)) return -1;
  box = {box.xmin - d, box.ymin - d, box.xmax + d, box.ymax + d};
  try {
    // A zone's arcs stray far more from the true circle than this grid's
    // step; a zone wider than high is swept along its width.
    const TClipperGrid grid(box, 30, box.xmax - box.xmin > box.ymax - box.ymin);
    const double delta = grid.Scaled(d);
    TZonePieces pieces(delta, delta * (1 - std::cos(std::numbers::pi / std::max(arcPoints, 8))));
    if (area) pieces.AddFill(AreaRings(object, grid));
    for (const TPartM& part : object.parts) {
      ClipperLib::Path line = ToPath(part.points, grid);
      // An area's outline is swept whole, round to its first point.
      if (area && !line.empty() && line.front() != line.back()) line.push_back(line.front());
      // A part of one point is a disc; with flat ends it has no length to widen.
      if (line.size() == 1 && !roundEnds) continue;
      pieces.AddLine(line, roundEnds);
    }
    ClipperLib::PolyTree zone;
    pieces.Unite(zone);
    const GpcPolygonPtr united = ToGpcPolygon(zone, grid);
    if (!united || IsEmptyGPCObj(united.get())) return -1;
    return SetGPCObjAdv(layer, *united);
  } catch (const std::bad_alloc&) {
    return -1;
  } catch (const ClipperLib::clipperException&) {
    return -1;
  }
}

}  // namespace polvex
