#include "kernel/model/geometry/buffer_zone.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "kernel/model/geometry/clipper_grid.h"
#include "kernel/model/geometry/gpc_regions.h"
#include "kernel/model/geometry/segment_crossings.h"
#include "kernel/model/geometry/zone_cover.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// Lines are widened a stretch of this many segments at a time (at least 2):
// the widened stretches are united at the end. A long line widened whole
// makes one outline whose every bend loops back over its neighbours, and
// uniting that with itself costs time that grows with the square of its
// length; and where the vertices are spikes closer together than the
// distance, every arc crosses those of all the others of its stretch.
constexpr size_t kStretchSegments = 32;
// Neighbouring stretches are united this many at a time before the last
// union: where a line's vertices are spikes closer together than the
// distance, every stretch's outline is as jagged as its spikes' arcs, and a
// scan line of one sweep over them all meets those of every stretch it
// crosses; a group's union keeps only the arcs on its edge. (Uniting the
// groups in turn, level by level, costs more than it spares: each level
// sweeps the whole outline again.)
constexpr size_t kUnitedAtOnce = 16;
// Lines are simplified this many vertices at a time.
constexpr size_t kSimplifiedWindow = 4096;
// Lines that cross one another no more often than this are swept as they
// are: cells cost more than they spare.
constexpr double kFewCrossings = 1000;
// The sweep of bands (or of an area's rings) that cross one another more
// often than this would take minutes: the zone is refused instead.
constexpr double kMostCrossings = 4e5;

TRectD PointsBox(const TFeatureM& object) {
  TRectD box = EmptyRectD();
  for (const TPartM& part : object.parts)
    for (const TPointD& p : part.points) WidenRectD(box, p.x, p.y);
  return box;
}

bool Farther(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, double distance) {
  return std::hypot(double(a.X) - double(b.X), double(a.Y) - double(b.Y)) > distance;
}

ClipperLib::Path ToPath(const TVertexArray& points, const TClipperGrid& grid) {
  ClipperLib::Path path;
  path.reserve(points.size());
  for (const TPointD& p : points) path.push_back(grid.ToGrid(p.x, p.y));
  return path;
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
  // covers; so it is made of its rings simplified that far, which spares the
  // union the outline's every small wave (and the sweep of a ring whose every
  // vertex is a spike a scan line crossing all of them at once). A point
  // whose side of the rings the simplification changes lies between a ring
  // and its simplified line, within half the distance of the ring.
  void AddFill(const TFeatureM& object, const TClipperGrid& grid) {
    for (const TPartM& part : object.parts) rings_.push_back(SimplifiedInWindows(ToPath(part.points, grid), delta_ / 2));
  }

  // The line, first simplified within the arc tolerance: the zone moves no
  // farther than the line, and a vertex that strays less from its neighbours
  // than the arcs stray from their circles changes nothing the zone can
  // show, while every vertex more costs the widening the crossings of its
  // offset with those of its neighbours within the distance. An area's
  // outline is a closed line.
  void AddLine(const ClipperLib::Path& detailed, bool roundEnds, bool outline) {
    if (detailed.empty()) return;
    lines_.push_back({SimplifiedInWindows(detailed, arcTolerance_), roundEnds, outline});
  }

  // Everything added, united in one sweep: the lines widened, less the
  // segments whose band lies inside what the cells know to be covered, and
  // those cells themselves. False, before any union, when the bands left to
  // unite (or the area's rings) cross one another too many times for the
  // sweep to end in reasonable time.
  bool Unite(ClipperLib::PolyTree& zone) {
    TPathSegments swept;
    for (const TLine& line : lines_) swept.Add(line.points);
    // Lines that cross one another a few times are swept as they are; the
    // cells of a crossing outline make its fill and hide the bands amid it.
    const double crossings = swept.Crossings();
    const TExtent extent = Extent();
    TZoneCover outlines = crossings > kFewCrossings ? OutlineCells(extent) : TZoneCover();
    const TZoneCover discs = DiscCells(extent, outlines);
    bool outlinesHide = false, discsHide = false;
    const std::vector<ClipperLib::Path> runs = Runs(outlines, discs, outlinesHide, discsHide);
    const bool fillFromRings = !rings_.empty() && !outlines.Active();
    // Without the outline cells the runs are the lines or fewer of their
    // segments, and cross one another no more than the lines do.
    if (outlines.Active()) {
      TPathSegments left;
      for (const ClipperLib::Path& run : runs) left.Add(run);
      if (left.Crossings() > kMostCrossings) return false;
    } else if (crossings > kMostCrossings) {
      return false;
    }

    const std::vector<ClipperLib::Paths> stretches = Widened(runs);
    ClipperLib::Clipper clipper;
    for (size_t first = 0; first < stretches.size(); first += kUnitedAtOnce) {
      ClipperLib::Clipper group;
      for (size_t i = first; i < std::min(first + kUnitedAtOnce, stretches.size()); ++i)
        group.AddPaths(stretches[i], ClipperLib::ptSubject, true);
      ClipperLib::Paths united;
      group.Execute(ClipperLib::ctUnion, united, ClipperLib::pftPositive, ClipperLib::pftPositive);
      clipper.AddPaths(united, ClipperLib::ptSubject, true);
    }
    if (fillFromRings) {
      ClipperLib::Paths fill;
      ClipperLib::SimplifyPolygons(rings_, fill, ClipperLib::pftEvenOdd);
      clipper.AddPaths(fill, ClipperLib::ptSubject, true);
    }
    // The cells lie inside the bands: only those that hide one count, and
    // those that fill an area.
    if (outlinesHide || !rings_.empty()) clipper.AddPaths(outlines.Region(), ClipperLib::ptSubject, true);
    if (discsHide) clipper.AddPaths(discs.Region(), ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, zone, ClipperLib::pftPositive, ClipperLib::pftPositive);
    return true;
  }

 private:
  struct TLine {
    ClipperLib::Path points;
    bool roundEnds;
    bool outline;
  };

  // Whether a vertex's disc stays within the zone: all but those within
  // twice the distance of a flat end, whose disc may reach past it.
  bool InsideEnds(const TLine& line, const ClipperLib::IntPoint& p) const {
    return line.roundEnds || (Farther(p, line.points.front(), 2 * delta_) && Farther(p, line.points.back(), 2 * delta_));
  }

  struct TExtent {
    ClipperLib::IntRect box{0, 0, 0, 0};
    size_t vertices = 0;
    double reach = 0;  // the lines' segments' lengths along x and y together
  };
  TExtent Extent() const {
    TExtent extent;
    for (const TLine& line : lines_)
      for (size_t i = 0; i < line.points.size(); ++i) {
        const ClipperLib::IntPoint& p = line.points[i];
        ClipperLib::IntRect& box = extent.box;
        if (extent.vertices++ == 0) box = {p.X, p.Y, p.X, p.Y};
        box = {std::min(box.left, p.X), std::min(box.top, p.Y), std::max(box.right, p.X), std::max(box.bottom, p.Y)};
        if (i > 0)
          extent.reach += std::abs(double(p.X) - double(line.points[i - 1].X)) + std::abs(double(p.Y) - double(line.points[i - 1].Y));
      }
    return extent;
  }

  // How far inside the distance cells must lie: the arcs' tolerance and two
  // grid units short of it, so that they lie inside the arcs.
  double CellReach() const { return delta_ - arcTolerance_ - 2; }

  // The cells every segment passes through (within twice the distance of a
  // flat end none: a cell there may reach past it) and those inside the
  // area's outlines, their diagonal the cells' reach.
  TZoneCover OutlineCells(const TExtent& extent) const {
    TZoneCover cover = TZoneCover::ForOutlines(extent.box, extent.reach, delta_, CellReach());
    if (!cover.Active()) return cover;
    for (const TLine& line : lines_)
      for (size_t i = 0; i + 1 < line.points.size(); ++i) {
        if (InsideEnds(line, line.points[i]) && InsideEnds(line, line.points[i + 1]))
          cover.AddSegment(line.points[i], line.points[i + 1]);
        if (line.outline) cover.AddRingEdge(line.points[i], line.points[i + 1]);
      }
    cover.Finish();
    return cover;
  }

  // The discs of every vertex whose disc the swept lines cover, their radius
  // the cells' reach. Deep inside the outline cells a
  // disc would hide no band those cells leave to sweep (which all pass
  // within about the distance and a few cells of an unmarked one), so it is
  // not drawn.
  TZoneCover DiscCells(const TExtent& extent, const TZoneCover& outlines) const {
    const double deep = 3 * delta_ + 6 * outlines.Step();
    TZoneCover cover = TZoneCover::ForDiscs(extent.box, extent.vertices, delta_, CellReach());
    if (!cover.Active()) return cover;
    for (const TLine& line : lines_)
      for (const ClipperLib::IntPoint& p : line.points)
        if (InsideEnds(line, p) && !(outlines.Active() && outlines.Clearance(p) > deep)) cover.AddDisc(p);
    cover.Finish();
    return cover;
  }

  // The runs of each line whose band the cells do not hold, a line of one
  // point as it is. Where the outline cells take part, a segment is taken in
  // pieces two cells long, so that only the pieces near the zone's edge are
  // swept. A run ends flat where a left-out band takes over, which holds all
  // that end leaves out. `outlinesHide` and `discsHide` tell whether the
  // outline and disc cells hid a band.
  std::vector<ClipperLib::Path> Runs(const TZoneCover& outlines, const TZoneCover& discs, bool& outlinesHide,
                                     bool& discsHide) const {
    std::vector<ClipperLib::Path> runs;
    const double piece = outlines.Active() ? 2 * outlines.Step() : 0;
    ClipperLib::Path run;
    const auto close = [&] {
      if (run.size() > 1) runs.push_back(std::move(run));
      run.clear();
    };
    for (const TLine& line : lines_) {
      const ClipperLib::Path& points = line.points;
      if (points.size() == 1) runs.push_back(points);
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        const ClipperLib::IntPoint& a = points[i];
        const ClipperLib::IntPoint& b = points[i + 1];
        const size_t pieces =
            piece > 0 ? std::max<size_t>(1, static_cast<size_t>(std::ceil(
                                                std::hypot(double(b.X) - double(a.X), double(b.Y) - double(a.Y)) / piece)))
                      : 1;
        ClipperLib::IntPoint from = a;
        for (size_t k = 1; k <= pieces; ++k) {
          const double t = double(k) / double(pieces);
          const ClipperLib::IntPoint to = k == pieces ? b : ClipperLib::IntPoint(
              std::llround(double(a.X) + t * (double(b.X) - double(a.X))), std::llround(double(a.Y) + t * (double(b.Y) - double(a.Y))));
          if (outlines.BandCovered(from, to)) {
            outlinesHide = true;
            close();
          } else if (discs.BandCovered(from, to)) {
            discsHide = true;
            close();
          } else if (run.empty()) {
            run = {from, to};
          } else if (k > 1) {
            run.back() = to;  // goes on along the same segment: no vertex between
          } else {
            run.push_back(to);
          }
          from = to;
        }
      }
      close();
      if (line.roundEnds && points.size() > 1) {
        runs.push_back({points.front()});
        runs.push_back({points.back()});
      }
    }
    return runs;
  }

  // The runs widened with round joins, kStretchSegments segments at a time
  // (short runs widened together, so that what they share goes before the
  // last union), a long run's stretches each taking the last segment of the
  // one before so that their joint is a round join of the later one; a run
  // of one point a disc.
  std::vector<ClipperLib::Paths> Widened(const std::vector<ClipperLib::Path>& runs) const {
    std::vector<ClipperLib::Paths> stretches;
    ClipperLib::ClipperOffset offset(2, arcTolerance_);
    size_t segments = 0;
    for (const ClipperLib::Path& run : runs) {
      if (run.size() == 1) {
        stretches.push_back(Disc(run.front()));
        continue;
      }
      for (size_t first = 0;;) {
        const size_t last = std::min(first + kStretchSegments, run.size() - 1);
        offset.AddPath(ClipperLib::Path(run.begin() + static_cast<std::ptrdiff_t>(first),
                                        run.begin() + static_cast<std::ptrdiff_t>(last) + 1),
                       ClipperLib::jtRound, ClipperLib::etOpenButt);
        segments += last - first;
        if (segments >= kStretchSegments) {
          offset.Execute(stretches.emplace_back(), delta_);
          offset.Clear();
          segments = 0;
        }
        if (last + 1 == run.size()) break;
        first = last - 1;
      }
    }
    if (segments > 0) offset.Execute(stretches.emplace_back(), delta_);
    return stretches;
  }

  ClipperLib::Paths Disc(const ClipperLib::IntPoint& centre) const {
    ClipperLib::ClipperOffset offset(2, arcTolerance_);
    offset.AddPath(ClipperLib::Path{centre}, ClipperLib::jtRound, ClipperLib::etOpenRound);
    ClipperLib::Paths disc;
    offset.Execute(disc, delta_);
    return disc;
  }

  double delta_, arcTolerance_;
  std::vector<TLine> lines_;
  ClipperLib::Paths rings_;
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
    if (area) pieces.AddFill(object, grid);
    for (const TPartM& part : object.parts) {
      ClipperLib::Path line = ToPath(part.points, grid);
      // An area's outline is swept whole, round to its first point.
      if (area && !line.empty() && line.front() != line.back()) line.push_back(line.front());
      // A part of one point is a disc; with flat ends it has no length to widen.
      if (line.size() == 1 && !roundEnds) continue;
      pieces.AddLine(line, roundEnds, area);
    }
    ClipperLib::PolyTree zone;
    if (!pieces.Unite(zone)) {
      static const std::string text =
          platform::Utf8ToCp1251("Буферная зона не построена: объект пересекает сам себя слишком много раз");
      layer.ShowError(text, "Error", platform::MB_OK);
      return -1;
    }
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
