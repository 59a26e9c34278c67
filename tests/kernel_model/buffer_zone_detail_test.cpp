// A buffer zone of a detailed outline, whose vertices lie closer together
// than the distance and wander less than the arcs' tolerance between its
// larger bends, stays within that tolerance of the zone of the outline as
// drawn, every vertex taken (Clipper's offset of the whole outline): each
// vertex of the zone's outline lies at the distance from the outline within
// the tolerance of what the whole offset's vertices do, and the zone covers
// what the whole offset covers, give or take a band of twice the tolerance
// along its outline.
#include <gtest/gtest.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/objects/object_creation.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

constexpr double kDistance = 50;
constexpr int32_t kArcPoints = 300;
// How far the arcs of a zone stray inside their circles.
const double kArcTolerance = kDistance * (1 - std::cos(std::numbers::pi / kArcPoints));
// Clipper's coordinates: map units times this.
constexpr double kScale = 1 << 20;

// Distance from p to the segment a-b.
double SegmentDistance(const TPointD& p, const TPointD& a, const TPointD& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

using Rings = std::vector<std::vector<TPointD>>;

// How far the distance from a vertex of the rings to the line strays from
// `distance`, at most.
double FarthestFromDistance(const Rings& rings, const std::vector<TPointD>& line, double distance) {
  double farthest = 0;
  for (const auto& ring : rings)
    for (const TPointD& p : ring) {
      double nearest = 1e308;
      for (size_t i = 0; i + 1 < line.size(); ++i) nearest = std::min(nearest, SegmentDistance(p, line[i], line[i + 1]));
      farthest = std::max(farthest, std::abs(nearest - distance));
    }
  return farthest;
}

double Area(const Rings& rings) {
  double total = 0;
  for (const auto& ring : rings) {
    double twice = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    total += twice / 2;  // holes turn the other way
  }
  return total;
}

double Perimeter(const Rings& rings) {
  double total = 0;
  for (const auto& ring : rings)
    for (size_t i = 0; i + 1 < ring.size(); ++i) total += std::hypot(ring[i + 1].x - ring[i].x, ring[i + 1].y - ring[i].y);
  return total;
}

// The zone of every vertex as drawn: Clipper's own offset of the whole line
// (or ring), with the same arc tolerance, closed rings.
Rings ExactZone(const std::vector<TPointD>& points, bool ring) {
  ClipperLib::Path path;
  for (const TPointD& p : points) path.emplace_back(std::llround(p.x * kScale), std::llround(p.y * kScale));
  ClipperLib::ClipperOffset offset(2, kArcTolerance * kScale);
  offset.AddPath(path, ClipperLib::jtRound, ring ? ClipperLib::etClosedPolygon : ClipperLib::etOpenRound);
  ClipperLib::Paths zone;
  offset.Execute(zone, kDistance * kScale);
  Rings rings;
  for (const ClipperLib::Path& p : zone) {
    auto& r = rings.emplace_back();
    for (const ClipperLib::IntPoint& q : p) r.push_back({q.X / kScale, q.Y / kScale});
    r.push_back(r.front());
  }
  return rings;
}

// The region's rings, holes turning against the outer rings.
Rings RingsOf(const TFeatureM& region) {
  Rings rings;
  for (const TPartM& part : region.parts) {
    auto& ring = rings.emplace_back(part.points.begin(), part.points.end());
    if ((Area({ring}) < 0) != (part.hole != 0)) std::reverse(ring.begin(), ring.end());
  }
  return rings;
}

// A ripple of ±0.001 from vertex to vertex, below the arc tolerance (0.0027),
// on a line 0.1 apart that bends 20 to either side every 94 units.
std::vector<TPointD> RippledLine() {
  std::vector<TPointD> line;
  for (int i = 0; i < 2000; ++i) {
    const double x = 0.1 * i;
    line.push_back({x, 20 * std::sin(x / 15) + (i % 2 ? 0.001 : -0.001)});
  }
  return line;
}

// The same ripple on a ring of radius 100, 0.1 apart, closed.
std::vector<TPointD> RippledRing() {
  std::vector<TPointD> ring;
  const int n = 6283;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * i / n, radius = 100 + (i % 2 ? 0.001 : -0.001);
    ring.push_back({radius * std::cos(angle), radius * std::sin(angle)});
  }
  ring.push_back(ring.front());
  return ring;
}

TEST(BufferZoneDetail, StaysWithinTheArcToleranceOfTheZoneOfEveryVertex) {
  const struct {
    const char* name;
    std::vector<TPointD> points;
    int32_t type;
  } cases[] = {{"line", RippledLine(), FT_POLYLINE}, {"area", RippledRing(), FT_REGION}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t counter = 0;
    auto layer = testing::NewEmptyLayer(counter);
    const int32_t id = CreateObjFromPoints(*layer, c.points.data(), static_cast<int32_t>(c.points.size()), c.type, 300);
    const TFeatureM* zone = layer->GetObjById(CreateBufferZone(*layer, *layer->GetObjById(id), kDistance, true, kArcPoints));
    ASSERT_NE(zone, nullptr);
    const Rings ours = RingsOf(*zone), exact = ExactZone(c.points, c.type == FT_REGION);
    ASSERT_EQ(ours.size(), exact.size());
    // The offset's own vertices stray a little from the distance where it
    // turns; leaving out what strays less than the arc tolerance adds at
    // most that tolerance (and the grid's rounding).
    const double exactStray = FarthestFromDistance(exact, c.points, kDistance);
    EXPECT_LE(FarthestFromDistance(ours, c.points, kDistance), exactStray + kArcTolerance * 1.01);
    EXPECT_NEAR(Area(ours), Area(exact), 2 * kArcTolerance * Perimeter(exact));
  }
}

}  // namespace
}  // namespace polvex
