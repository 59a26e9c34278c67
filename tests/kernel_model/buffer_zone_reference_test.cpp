// Buffer zones of spiky outlines, every vertex a spike of random height far
// closer to its neighbours than the distance, and of an outline and a line
// whose every edge crosses many others (the outline filled by the even-odd
// rule, which GEOS is made to follow), against GEOS's buffer (through
// python3-shapely) with as many points a circle: the two zones lie within
// twice the arcs' tolerance of each other (Hausdorff distance; ours takes the
// outline simplified within that tolerance, and both zones' arcs fall short of
// their circles by as much), and the area between them is no more than a band
// of that tolerance along the zone's outline. (GEOS itself takes seconds for a
// few hundred such vertices, hence the small cases; the rings have enough for
// the cells known covered to take part.)
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/model/geometry/buffer_zone.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

constexpr double kDistance = 50;
constexpr int32_t kArcPoints = 300;
const double kArcTolerance = kDistance * (1 - std::cos(std::numbers::pi / kArcPoints));

// Reads a distance, the points a quarter circle and whether ends are round
// (1) or flat (0), the shape and our zone as WKT, one a line, and prints the
// Hausdorff distance between our zone and GEOS's, the area between them and
// the length of GEOS's zone's outline; exits 3 without shapely.
constexpr const char* kReference = R"(
import sys
try:
    from shapely import wkt
except ImportError:
    sys.exit(3)
from shapely.geometry import MultiLineString, Point, Polygon
from shapely.ops import unary_union

def inside(rings, x, y):
    odd = False
    for ring in rings:
        for (ax, ay), (bx, by) in zip(ring, ring[1:]):
            if (ay > y) != (by > y) and x < ax + (bx - ax) * (y - ay) / (by - ay):
                odd = not odd
    return odd

def even_odd_zone(shape, distance, quadrant):
    # An outline crossing itself: the band along its rings, with the holes
    # the band leaves filled where they lie inside the rings (even-odd).
    rings = [list(shape.exterior.coords)] + [list(r.coords) for r in shape.interiors]
    band = MultiLineString(rings).buffer(distance, quadrant)
    polygons = []
    for polygon in getattr(band, "geoms", [band]):
        holes = []
        for hole in polygon.interiors:
            point = Polygon(hole).representative_point()
            if not inside(rings, point.x, point.y):
                holes.append(hole)
        polygons.append(Polygon(polygon.exterior, holes))
    return unary_union(polygons)

distance, quadrant, round_ends = sys.stdin.readline().split()
shape, ours = wkt.loads(sys.stdin.readline()), wkt.loads(sys.stdin.readline())
if shape.geom_type == "Polygon" and not shape.is_valid:
    geos = even_odd_zone(shape, float(distance), int(quadrant))
else:
    geos = shape.buffer(float(distance), int(quadrant), cap_style=1 if round_ends == "1" else 2)
print(ours.hausdorff_distance(geos), ours.symmetric_difference(geos).area, geos.length)
)";

std::string Ring(const std::vector<TPointD>& points) {
  std::ostringstream text;
  text.precision(17);
  text << '(';
  for (size_t i = 0; i < points.size(); ++i) text << (i ? "," : "") << points[i].x << ' ' << points[i].y;
  text << ')';
  return text.str();
}

std::string ZoneWkt(const TFeatureM& zone) {
  // Each outer ring followed by its holes, as the region lists them.
  std::vector<std::string> polygons;
  for (const TPartM& part : zone.parts) {
    std::vector<TPointD> ring(part.points.begin(), part.points.end());
    if (ring.front().x != ring.back().x || ring.front().y != ring.back().y) ring.push_back(ring.front());
    if (!part.hole || polygons.empty())
      polygons.push_back(Ring(ring));
    else
      polygons.back() += "," + Ring(ring);
  }
  std::string text = "MULTIPOLYGON(";
  for (size_t i = 0; i < polygons.size(); ++i) text += (i ? ",(" : "(") + polygons[i] + ")";
  return text + ")";
}

// A ring of n vertices round (0, 0), each at a random radius between
// `radius` and 20 farther out, closed.
std::vector<TPointD> SpikyRing(int n, double radius, std::mt19937& random) {
  std::uniform_real_distribution<double> height(0, 20);
  std::vector<TPointD> ring;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * i / n, r = radius + height(random);
    ring.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  ring.push_back(ring.front());
  return ring;
}

// A road 0.3 apart along x, each vertex up to 20 off the axis.
std::vector<TPointD> SpikyRoad(int n, std::mt19937& random) {
  std::uniform_real_distribution<double> height(0, 20);
  std::vector<TPointD> road;
  for (int i = 0; i < n; ++i) road.push_back({0.3 * i, height(random)});
  return road;
}

struct Case {
  const char* name;
  std::vector<std::vector<TPointD>> parts;  // an area's outer ring first, then its holes
  int32_t type;
  bool roundEnds = true;
};

// An outline through n random points of a square of `side`, in random
// order: its every edge crosses many others, and the band along them leaves
// holes, some inside the outline by the even-odd rule and some outside.
std::vector<TPointD> CrossingOutline(int n, double side, std::mt19937& random) {
  std::uniform_real_distribution<double> at(0, side);
  std::vector<TPointD> ring;
  for (int i = 0; i < n; ++i) ring.push_back({at(random), at(random)});
  ring.push_back(ring.front());
  return ring;
}

std::vector<Case> Cases() {
  std::mt19937 random(7);
  std::vector<Case> cases;
  cases.push_back({"spiky ring", {SpikyRing(2000, 200, random)}, FT_REGION});
  cases.push_back({"spiky road", {SpikyRoad(400, random)}, FT_POLYLINE});
  std::vector<TPointD> hole = SpikyRing(800, 150, random);
  std::reverse(hole.begin(), hole.end());
  cases.push_back({"spiky ring with a spiky hole", {SpikyRing(1500, 320, random), hole}, FT_REGION});
  cases.push_back({"outline crossing itself everywhere", {CrossingOutline(300, 3000, random)}, FT_REGION});
  std::vector<TPointD> line = CrossingOutline(300, 3000, random);
  line.pop_back();
  cases.push_back({"line crossing itself everywhere", {line}, FT_POLYLINE});
  // Cells near a flat end, which its band's cells and its vertices' discs
  // would reach past, must stay out of the zone: the line comes in from
  // and goes out to a point well beyond the square.
  line = CrossingOutline(300, 3000, random);
  line.front() = {-600, 1500};
  line.back() = {3600, 1500};
  cases.push_back({"line crossing itself everywhere, flat ends", {line}, FT_POLYLINE, false});
  return cases;
}

TEST(BufferZoneReference, SpikyAndCrossingShapesAgreeWithGeosWithinTwiceTheArcTolerance) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    int32_t counter = 0;
    auto layer = testing::NewEmptyLayer(counter);
    TFeatureM object;
    object.type = static_cast<int16_t>(c.type);
    std::string shape = c.type == FT_REGION ? "POLYGON(" : "LINESTRING";
    for (size_t i = 0; i < c.parts.size(); ++i) {
      TPartM& part = object.parts.emplace_back();
      part.points = TVertexArray(c.parts[i]);
      part.hole = i > 0;
      shape += (i ? "," : "") + Ring(c.parts[i]);
    }
    if (c.type == FT_REGION) shape += ")";
    const TFeatureM* zone = layer->GetObjById(CreateBufferZone(*layer, object, kDistance, c.roundEnds, kArcPoints));
    ASSERT_NE(zone, nullptr);

    // The system's interpreter, which python3-shapely serves.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReference});
    if (!python.waitForStarted(30000)) GTEST_SKIP() << "python3 is not installed";
    const std::string input = std::to_string(kDistance) + " " + std::to_string(kArcPoints / 4) + " " + (c.roundEnds ? "1" : "0") + "\n" + shape + "\n" +
                              ZoneWkt(*zone) + "\n";
    python.write(input.data(), static_cast<qint64>(input.size()));
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    if (python.exitCode() == 3) GTEST_SKIP() << "python3-shapely is not installed";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    double hausdorff = -1, between = -1, outline = -1;
    std::istringstream(python.readAllStandardOutput().toStdString()) >> hausdorff >> between >> outline;
    ASSERT_GE(hausdorff, 0);
    EXPECT_LE(hausdorff, 2 * kArcTolerance);
    EXPECT_LE(between, kArcTolerance * outline);
  }
}

// A dense line (a vertex every 0.3, every other one 0.01 off its axis, its
// end segments along it) with flat ends: the discs of the vertices near an
// end reach past it by nearly the distance, and cells they cover must not
// make the zone do so. (The round joins next to an end, turning by 0.033,
// reach past it by 50 sin 0.033, 1.7, at most.)
TEST(BufferZoneReference, FlatEndsOfDenseLinesStayFlat) {
  std::vector<TPointD> road;
  for (int i = 0; i <= 2400; ++i) road.push_back({0.3 * i, i % 2 && i > 1 && i < 2399 ? 0.01 : 0.0});
  int32_t counter = 0;
  auto layer = testing::NewEmptyLayer(counter);
  TFeatureM object;
  object.type = FT_POLYLINE;
  object.parts.emplace_back().points = TVertexArray(road);
  const TFeatureM* zone = layer->GetObjById(CreateBufferZone(*layer, object, kDistance, false, kArcPoints));
  ASSERT_NE(zone, nullptr);
  double left = 1e308, right = -1e308;
  for (const TPartM& part : zone->parts)
    for (const TPointD& p : part.points) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
    }
  EXPECT_GT(left, -2);
  EXPECT_LT(right, 722);
}

}  // namespace
}  // namespace polvex
