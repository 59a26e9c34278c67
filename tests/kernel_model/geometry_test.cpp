/*
 * Checks the kernel's plane-geometry routines on small figures whose answers can be worked out by
 * hand: ring membership, segment crossings and near-touches, signed and hole-corrected areas,
 * signed distances, box relations, angles and sectors, screen clipping and integer rotations. Most
 * tests are tables run in a loop, and each case carries a label that is streamed into the failure
 * message. The helpers Ring and Region build parts and region features with their boxes already
 * widened from the points, so the area and distance routines get fully formed objects.
 */
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/geometry/geometry_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace polvex {
namespace {

constexpr double kPi = std::numbers::pi;

// A square with a notch cut down from its top edge to (5, 5).
const std::vector<TPointD> kNotchedSquare = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}};
// A diamond whose left and right vertices lie on the ray through y = 5.
const std::vector<TPointD> kDiamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}};

// One membership case: the ring points at a shared constant, and inside is the expected result, 1
// or 0.
struct RingCase {
  const char* what;
  const std::vector<TPointD>* ring;
  TPointD point;
  int inside;
};

// The table pins a half-open rule: points on the left edge, the bottom edge, the corner (0, 0) and
// the notch tip count as inside, while points on the right edge and the top corner (10, 10) do
// not.
TEST(PointInRing, TableOfEdgesVerticesAndConcaveRings) {
  const RingCase cases[] = {
      {"right of the notch, level with its tip", &kNotchedSquare, {8, 5}, 1},
      {"left of the notch, level with its tip", &kNotchedSquare, {2, 5}, 1},
      {"inside the notch", &kNotchedSquare, {5, 7}, 0},
      {"the notch tip itself", &kNotchedSquare, {5, 5}, 1},
      {"deep inside", &kNotchedSquare, {5, 2}, 1},
      {"on the left edge", &kNotchedSquare, {0, 5}, 1},
      {"on the right edge", &kNotchedSquare, {10, 5}, 0},
      {"on the bottom edge", &kNotchedSquare, {5, 0}, 1},
      {"on the corner (0, 0)", &kNotchedSquare, {0, 0}, 1},
      {"on the top corner (10, 10)", &kNotchedSquare, {10, 10}, 0},
      {"outside to the right", &kNotchedSquare, {12, 5}, 0},
      {"outside to the left", &kNotchedSquare, {-1, 5}, 0},
      {"diamond: ray through both side vertices", &kDiamond, {3, 5}, 1},
      {"diamond: outside on the vertex line", &kDiamond, {12, 5}, 0},
      {"diamond: just inside the top", &kDiamond, {5, 9.5}, 1},
  };
  // The count passed includes the repeated closing point, so a closed square is passed as 5
  // points.
  for (const RingCase& c : cases)
    EXPECT_EQ(PointInRing(c.point, c.ring->data(), static_cast<int>(c.ring->size())), c.inside) << c.what;
}

TEST(PointInRing, DegenerateAndOpenRings) {
  const TPointD one[] = {{0, 0}};
  // A one-point ring holds nothing, not even its own point.
  EXPECT_EQ(PointInRing({0, 0}, one, 1), 0);
  // Without its closing point the ring misses its last edge.
  const TPointD open[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(PointInRing({5, 5}, open, 4), 0);
  const TPointD closed[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // The same square with the closing point repeated, and a count of 5, contains its centre.
  EXPECT_EQ(PointInRing({5, 5}, closed, 5), 1);
}

// The at field is the expected crossing point and is compared only when result is 1.
struct CrossCase {
  const char* what;
  TPointD a1, a2, b1, b2;
  int result;
  TPointD at;
};

// For collinear overlaps the table expects an end point that lies on the other segment: a1 ahead
// of a2, and either of them ahead of b1.
TEST(SegCross, TableOfCrossingTouchingAndCollinearSegments) {
  const CrossCase cases[] = {
      {"proper crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      {"shared end point", {0, 0}, {5, 5}, {5, 5}, {10, 0}, 1, {5, 5}},
      {"T touch", {0, 0}, {10, 0}, {5, 0}, {5, 5}, 1, {5, 0}},
      {"collinear: a2 lies on b", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 1, {10, 0}},
      {"collinear: a1 lies on b", {2, 0}, {4, 0}, {0, 0}, {10, 0}, 1, {2, 0}},
      {"collinear: only b1 on a", {0, 0}, {10, 0}, {2, 0}, {4, 0}, 1, {2, 0}},
      {"collinear, apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {0, 0}},
      {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {0, 0}},
      {"lines meet beyond the segments", {0, 0}, {1, 1}, {3, 0}, {2, 1}, 0, {0, 0}},
      {"degenerate segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 0, {0, 0}},
  };
  for (const CrossCase& c : cases) {
    TPointD out{0, 0};
    // ASSERT stops the loop at the first wrong result, so a stale out is never compared against
    // the wrong case.
    ASSERT_EQ(SegCross(out, c.a1, c.a2, c.b1, c.b2), c.result) << c.what;
    if (c.result) {
      EXPECT_DOUBLE_EQ(out.x, c.at.x) << c.what;
      EXPECT_DOUBLE_EQ(out.y, c.at.y) << c.what;
    }
  }
}

// With a kSegmentTolerance the call still returns 0 for lines that meet beyond their segments, yet
// it stores the crossing of the infinite lines: y = x and y = 3 - x meet at (1.5, 1.5).
TEST(SegCross, LineCrossStoresTheCrossingOfLinesThatMissEachOther) {
  TPointD out{0, 0};
  EXPECT_EQ(LineCross(out, {0, 0}, {1, 1}, {3, 0}, {2, 1}, kSegmentTolerance), 0);
  EXPECT_DOUBLE_EQ(out.x, 1.5);
  EXPECT_DOUBLE_EQ(out.y, 1.5);
  // Parallel lines that do not overlap leave a1 there.
  EXPECT_EQ(LineCross(out, {7, 0}, {8, 0}, {0, 1}, {10, 1}, kSegmentTolerance), 0);
  EXPECT_DOUBLE_EQ(out.x, 7);
}

// The gaps here are 0.3 + 0.2 = 0.5 < 1, which touch, and 0.6 + 0.6 = 1.2 > 1, which do not.
TEST(SegTouchTol, PointsAndNearMissesWithinTheTolerance) {
  TPointD out{0, 0};
  // Two points closer than the tolerance (Manhattan) meet at their middle.
  EXPECT_EQ(SegTouchTol(out, {0, 0}, {0, 0}, {0.3, 0.2}, {0.3, 0.2}, 1.0), 1);
  EXPECT_DOUBLE_EQ(out.x, 0.15);
  EXPECT_DOUBLE_EQ(out.y, 0.1);
  EXPECT_EQ(SegTouchTol(out, {0, 0}, {0, 0}, {0.6, 0.6}, {0.6, 0.6}, 1.0), 0);
  // A segment ending short of another by less than the tolerance touches it, in either order.
  EXPECT_EQ(SegTouchTol(out, {0, 0}, {10, 0}, {11, -5}, {11, 5}, 2.0), 1);
  EXPECT_EQ(SegTouchTol(out, {11, -5}, {11, 5}, {0, 0}, {10, 0}, 2.0), 1);
  EXPECT_EQ(SegTouchTol(out, {0, 0}, {10, 0}, {13, -5}, {13, 5}, 2.0), 0);
  // A point beside a segment, projected onto it.
  EXPECT_EQ(SegTouchTol(out, {5, 0.5}, {5, 0.5}, {0, 0}, {10, 0}, 1.0), 1);
  EXPECT_DOUBLE_EQ(out.x, 5);
  EXPECT_DOUBLE_EQ(out.y, 0);
}

// Builds a part whose box starts empty and is widened by every point. A hole value of 1 marks the
// ring as a hole.
TPartM Ring(std::vector<TPointD> points, int hole = 0) {
  TPartM part;
  part.points = std::move(points);
  part.hole = hole;
  part.box = EmptyRectD();
  for (const TPointD& p : part.points) WidenRectD(part.box, p.x, p.y);
  return part;
}

// The feature box is the union of the part boxes, and the type is always FT_REGION.
TFeatureM Region(std::vector<TPartM> parts) {
  TFeatureM f;
  f.type = FT_REGION;
  f.parts = std::move(parts);
  f.box = EmptyRectD();
  for (const TPartM& p : f.parts) WidenRectD(f.box, p.box);
  return f;
}

// Outer 5 x 2 (area 10) with a 3 x 1 hole (area 3), either direction.
const std::vector<TPointD> kOuterCcw = {{0, 0}, {5, 0}, {5, 2}, {0, 2}, {0, 0}};
const std::vector<TPointD> kOuterCw = {{0, 0}, {0, 2}, {5, 2}, {5, 0}, {0, 0}};
const std::vector<TPointD> kHoleCcw = {{1, 0.5}, {4, 0.5}, {4, 1.5}, {1, 1.5}, {1, 0.5}};
const std::vector<TPointD> kHoleCw = {{1, 0.5}, {1, 1.5}, {4, 1.5}, {4, 0.5}, {1, 0.5}};

// The outer ring has area 10 and the hole 3. Every direction pairing gives 7, so the hole is
// subtracted by its size and not by its sign.
TEST(ObjArea, HolesAreSubtractedWhateverTheDirections) {
  const std::pair<const std::vector<TPointD>*, const std::vector<TPointD>*> combos[] = {
      {&kOuterCcw, &kHoleCw}, {&kOuterCw, &kHoleCcw}, {&kOuterCw, &kHoleCw}, {&kOuterCcw, &kHoleCcw}};
  for (const auto& [outer, hole] : combos)
    EXPECT_DOUBLE_EQ(ObjArea(Region({Ring(*outer), Ring(*hole, 1)})), 7.0);
  // RingArea2 returns twice the signed area: +20 for the counter-clockwise ring and -20 for the
  // clockwise one.
  EXPECT_DOUBLE_EQ(RingArea2(Ring(kOuterCcw)), 20.0);
  EXPECT_DOUBLE_EQ(RingArea2(Ring(kOuterCw)), -20.0);
  TFeatureM line = Region({Ring(kOuterCcw)});
  line.type = FT_POLYLINE;
  // A polyline has area 0 even when its points close a ring.
  EXPECT_EQ(ObjArea(line), 0.0);
}

// onSegment is 1 when the foot of the perpendicular falls within the segment, end points included.
// Otherwise the nearest point is clamped to an end, as with (-3, 4) giving distance 5 to (0, 0).
TEST(Distances, ToSegmentsAndObjects) {
  struct Case {
    TPointD p;
    double dist;
    TPointD nearest;
    int onSegment;
  };
  const TPointD a{0, 0}, b{10, 0};
  const Case cases[] = {
      {{5, 3}, 3, {5, 0}, 1}, {{-3, 4}, 5, {0, 0}, 0}, {{13, 4}, 5, {10, 0}, 0}, {{10, -2}, 2, {10, 0}, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DistToSeg(a, b, c.p.x, c.p.y), c.dist);
    double x, y;
    EXPECT_EQ(NearestPointOnSeg(c.p.x, c.p.y, a, b, x, y), c.onSegment);
    EXPECT_DOUBLE_EQ(x, c.nearest.x);
    EXPECT_DOUBLE_EQ(y, c.nearest.y);
  }
  // A zero-length segment measures to its single point: from (1, 1) to (4, 5) is 3-4-5, which is
  // 5.
  EXPECT_DOUBLE_EQ(DistToSeg({1, 1}, {1, 1}, 4, 5), 5.0);

  const TFeatureM region = Region({Ring(kOuterCcw), Ring(kHoleCw, 1)});
  // The magnitudes are edge distances: 0.5 to the hole's edge at y = 1.5, 0.5 to the outer edge at
  // x = 0, and 3 from (5, 5) down to the top edge at y = 2.
  EXPECT_DOUBLE_EQ(DistToObj(region, {2.5, 1.0}), 0.5);     // in the hole: positive
  EXPECT_DOUBLE_EQ(DistToObj(region, {0.5, 1.0}), -0.5);    // in the area: negative
  EXPECT_DOUBLE_EQ(DistToObj(region, {5.0, 5.0}), 3.0);     // outside
  EXPECT_EQ(PointInAreaObj(2.5, 1.0, region), 0);
  EXPECT_EQ(PointInAreaObj(0.5, 1.0, region), 1);
  double nx, ny;
  // The point (7, 1) is 2 from the right edge x = 5, and its nearest point there is (5, 1).
  EXPECT_DOUBLE_EQ(DistToObjAdv({7, 1}, region, nx, ny), 2.0);
  EXPECT_DOUBLE_EQ(nx, 5.0);
  EXPECT_DOUBLE_EQ(ny, 1.0);
}

// The relation codes here: 1 when the first box lies inside the second (equal boxes included), 2
// for the reverse, 3 when they overlap or only share an edge, and 0 when they are apart.
TEST(Boxes, RelationsAndValidity) {
  const TRectD unit{0, 0, 1, 1};
  EXPECT_EQ(RectRelation(unit, unit), 1);
  EXPECT_EQ(RectRelation({0.2, 0.2, 0.8, 0.8}, unit), 1);
  EXPECT_EQ(RectRelation(unit, {0.2, 0.2, 0.8, 0.8}), 2);
  EXPECT_EQ(RectRelation(unit, {1, 0, 2, 1}), 3);  // sharing an edge
  EXPECT_EQ(RectRelation(unit, {2, 2, 3, 3}), 0);
  TRectD out;
  // A shared edge still counts as an intersection, even though its width is zero.
  EXPECT_EQ(IntersectRectD(out, unit, {1, 0, 2, 1}), 1);
  // An extent of zero width is rejected.
  EXPECT_EQ(IsExtentValid(0, 0, 0, 5), 0);
  EXPECT_EQ(IsExtentValid(0, 0, 1, 5), 1);
  // A gap exactly equal to the tolerance (0.5) still meets, while 0.6 does not.
  EXPECT_EQ(RectsMeetTol(unit, {1.5, 0, 2, 1}, 0.5), 1);
  EXPECT_EQ(RectsMeetTol(unit, {1.6, 0, 2, 1}, 0.5), 0);
}

TEST(VectorAngle, TellsUpFromDownAndRight) {
  EXPECT_DOUBLE_EQ(VectorAngle(0, 5), kPi / 2);
  EXPECT_DOUBLE_EQ(VectorAngle(0, -5), -kPi / 2);
  EXPECT_DOUBLE_EQ(VectorAngle(5, 0), 0.0);
  EXPECT_DOUBLE_EQ(VectorAngle(-5, 0), kPi);
  // The zero vector gives -pi, not 0.
  EXPECT_DOUBLE_EQ(VectorAngle(0, 0), -kPi);
}

TEST(IntersectSectors, WrapsAroundPi) {
  TSector out{};
  // The second sector is shifted down by 2 pi to [3 - 2 pi, 4 - 2 pi], about [-3.28, -2.28]. Its
  // overlap with [-3, -2] is [-3, 4 - 2 pi].
  EXPECT_EQ(IntersectSectors(out, {-3.0, -2.0}, {3.0, 4.0}), 1);
  EXPECT_DOUBLE_EQ(out.lo, -3.0);
  EXPECT_DOUBLE_EQ(out.hi, 4.0 - 2 * kPi);
  EXPECT_EQ(IntersectSectors(out, {0.0, 1.0}, {0.5, 2.0}), 1);
  EXPECT_DOUBLE_EQ(out.lo, 0.5);
  EXPECT_DOUBLE_EQ(out.hi, 1.0);
  EXPECT_EQ(IntersectSectors(out, {0.0, 1.0}, {1.5, 2.0}), 0);
}

// The cases treat the surface as 100 wide and 50 high, with x = 100 still inside. Rejected lines
// keep their coordinates.
TEST(FixLineInRect, ClipsToTheSurface) {
  struct Case {
    const char* what;
    int in[4];
    int result;
    int out[4];
  };
  const Case cases[] = {
      {"inside", {10, 10, 20, 20}, 1, {10, 10, 20, 20}},
      {"wholly left", {-20, 10, -5, 20}, 0, {-20, 10, -5, 20}},
      {"wholly right, drawn leftwards", {150, 10, 120, 20}, 0, {150, 10, 120, 20}},
      {"wholly below", {10, 60, 20, 70}, 0, {10, 60, 20, 70}},
      {"vertical on x = width", {100, 10, 100, 20}, 1, {100, 10, 100, 20}},
      {"enters through the left border", {-10, 10, 10, 10}, 1, {0, 10, 10, 10}},
      {"leaves through the bottom border", {10, 40, 10, 60}, 1, {10, 40, 10, 50}},
      {"diagonal through two borders", {-10, -10, 110, 60}, 1, {7, 0, 92, 50}},
  };
  for (const Case& c : cases) {
    // The copies are mutable because FixLineInRect rewrites the four coordinates in place.
    int x0 = c.in[0], y0 = c.in[1], x1 = c.in[2], y1 = c.in[3];
    EXPECT_EQ(FixLineInRect(x0, y0, x1, y1, 50, 100), c.result) << c.what;
    // Comparing whole vectors prints all four coordinates when a case fails.
    EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>(c.out, c.out + 4))) << c.what;
  }
}

TEST(Rotations, TruncateTowardsZero) {
  int x = 3, y = 0;
  // Truncation towards zero gives (-2, 1), where rounding would give (-3, 2).
  RotateVecDeg(x, y, 150);  // (-2.598, 1.5)
  EXPECT_EQ(x, -2);
  EXPECT_EQ(y, 1);
  x = 10;
  y = 0;
  RotatePointDeg(0, 0, x, y, 90);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);
  x = 13;
  y = 2;
  // A cosine of 0 and a sine of 1 turn the offset (3, 0) from (10, 2) into (0, 3), which lands on
  // (10, 5).
  RotatePointCS(10, 2, x, y, 0.0, 1.0);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 5);
  // The quadrant follows the signs of the third argument minus the first and the fourth minus the
  // second: + - is 1, - - is 2, - + is 3 and + + is 4. A zero x difference gives 0.
  EXPECT_EQ(DragQuadrant(0, 10, 5, 0), 1);
  EXPECT_EQ(DragQuadrant(5, 10, 0, 0), 2);
  EXPECT_EQ(DragQuadrant(5, 0, 0, 10), 3);
  EXPECT_EQ(DragQuadrant(0, 0, 5, 10), 4);
  EXPECT_EQ(DragQuadrant(0, 0, 0, 10), 0);
}

}  // namespace
}  // namespace polvex
