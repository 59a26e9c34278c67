/*
 * Checks reshaping of lines and areas: ParallelOffset's corner rules, moving a line sideways or by
 * a vector, shifting a path of joined lines together, and building buffer zones with flat or round
 * ends and with holes. The Reshape fixture makes a new empty layer in SetUp. Line creates a
 * polyline from points, and PointsOf copies its first part so checks can compare it after the
 * object changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/geometry/line_offset.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/objects/object_reshape.h"
#include "layer_fixture.h"
#include "region_area.h"

namespace polvex {
namespace {

using testing::NewEmptyLayer;
using testing::RegionArea;

// Sizes must match before indexing; each coordinate is compared within 1e-9, and the failing index
// is printed.
void ExpectPoints(const std::vector<TPointD>& actual, const std::vector<TPointD>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
  }
}

TEST(LineOffset, CornerRules) {
  struct Case {
    std::vector<TPointD> line;
    double d;
    std::vector<TPointD> expected;
  };
  // A positive d moves to the right of travel, so an eastward line at d = 2 goes to y = -2. At a
  // corner the moved segments are intersected: y = -1 and x = 11 meet at (11,-1). Collinear
  // segments have no intersection, so the middle point is simply moved, and a single point comes
  // back unchanged.
  const Case cases[] = {
      {{{0, 0}, {10, 0}}, 2, {{0, -2}, {10, -2}}},                  // right of an eastward line
      {{{0, 0}, {10, 0}}, -2, {{0, 2}, {10, 2}}},
      {{{0, 0}, {10, 0}, {10, 10}}, 1, {{0, -1}, {11, -1}, {11, 10}}},  // moved lines meet at the corner
      {{{0, 0}, {5, 0}, {10, 0}}, 1, {{0, -1}, {5, -1}, {10, -1}}},     // straight on: no crossing
      {{{0, 0}, {10, 0}, {0, 0}}, 1, {{0, -1}, {20, -1}, {0, 1}}},      // turning back: reflected
      {{{3, 3}}, 1, {{3, 3}}},
  };
  for (const Case& c : cases) ExpectPoints(ParallelOffset(c.line, c.d), c.expected);
}

class Reshape : public ::testing::Test {
 protected:
  void SetUp() override { layer = NewEmptyLayer(counter); }
  int32_t Line(std::vector<TPointD> points) {
    return CreateObjFromPoints(*layer, points.data(), static_cast<int32_t>(points.size()), FT_POLYLINE, 300);
  }
  std::vector<TPointD> PointsOf(int32_t id) { return std::vector<TPointD>(layer->GetObjById(id)->parts[0].points); }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
};

TEST_F(Reshape, ShiftsAndSidewaysMoves) {
  const int32_t line = Line({{0, 0}, {10, 0}});
  // A shift of 2 moves the eastward line down to y = -2; -4 then moves it up by 4 to y = 2, and
  // the box follows.
  ASSERT_EQ(LineNormalShift(*layer, line, 2), 1);
  ExpectPoints(PointsOf(line), {{0, -2}, {10, -2}});
  ASSERT_EQ(LineNormalShift(*layer, line, -4), 1);
  ExpectPoints(PointsOf(line), {{0, 2}, {10, 2}});
  EXPECT_EQ(layer->GetObjById(line)->box.ymin, 2);
  // Moving by (5, 100) takes y from 2 to 102, and the layer extent's ymax goes with it.
  ASSERT_EQ(ShiftObj(*layer, line, 5, 100), 1);
  EXPECT_EQ(layer->GetObjById(line)->parts[0].box.ymax, 102);
  EXPECT_EQ(layer->Bounds().extent.ymax, 102);  // a flat extent counts as empty, but it follows the object

  // Start and end coincide, so there is no chord to take a side from and the shift is refused.
  const int32_t loop = Line({{1, 1}, {5, 5}, {1, 1}});  // zero chord
  EXPECT_EQ(LineNormalShift(*layer, loop, 1), 0);
  const TPointD corners[] = {{0, 0}, {1, 1}};
  const int32_t area = CreateObjFromPoints(*layer, corners, 2, FT_ELLIPSE, 300);
  // An ellipse is refused by both sideways moves, and a half buffer of distance 0 is refused for
  // the line.
  EXPECT_EQ(LineNormalShift(*layer, area, 1), 0);
  EXPECT_EQ(LineObj2HalfBufferZone(*layer, area, 1), 0);
  EXPECT_EQ(LineObj2HalfBufferZone(*layer, line, 0), 0);
  EXPECT_EQ(ShiftObj(*layer, 999, 1, 1), 0);
  // Distance 1 moves the line at y = 102, x from 5 to 15, down by 1 to y = 101, the same side as a
  // positive shift.
  ASSERT_EQ(LineObj2HalfBufferZone(*layer, line, 1), 1);
  ExpectPoints(PointsOf(line), {{5, 101}, {15, 101}});
}

TEST_F(Reshape, ShiftPathKeepsTheLinesJoined) {
  const int32_t first = Line({{0, 0}, {10, 0}});
  // Both lines end at (10,0), so the second is walked backwards along the path.
  const int32_t second = Line({{10, 10}, {10, 0}});  // runs backwards along the path
  const int32_t ids[] = {first, second};
  // Shifting by 1 moves the first line to y = -1 and the second to x = 11; the shared end becomes
  // (11,-1) in both.
  ASSERT_EQ(ShiftPath(*layer, ids, 2, 1, 1e-9), 1);
  ExpectPoints(PointsOf(first), {{0, -1}, {11, -1}});
  ExpectPoints(PointsOf(second), {{11, 10}, {11, -1}});

  // Refused without a change: a repeated id, a non-line, lines that do not meet.
  const std::vector<TPointD> kept = PointsOf(first);
  const int32_t repeated[] = {first, first};
  EXPECT_EQ(ShiftPath(*layer, repeated, 2, 1, 1e-9), 0);
  const TPointD p[] = {{50, 50}};
  const int32_t point = CreateObjFromPoints(*layer, p, 1, FT_SYMBOL, 300);
  const int32_t withPoint[] = {first, point};
  EXPECT_EQ(ShiftPath(*layer, withPoint, 2, 1, 1e-9), 0);
  const int32_t apart = Line({{100, 100}, {200, 100}});
  const int32_t disjoint[] = {first, apart};
  EXPECT_EQ(ShiftPath(*layer, disjoint, 2, 1, 1e-9), 0);
  // A shift of 0 is refused too.
  EXPECT_EQ(ShiftPath(*layer, ids, 2, 0, 1e-9), 0);
  ExpectPoints(PointsOf(first), kept);
}

TEST_F(Reshape, BufferZones) {
  const int32_t line = Line({{0, 0}, {10, 0}});
  // Flat ends add no caps: the zone is the 10 by 2 rectangle around the line, starting at x = 0.
  const TFeatureM* flat = layer->GetObjById(CreateBufferZone(*layer, *layer->GetObjById(line), 1, false, 300));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->type, FT_REGION);
  EXPECT_NEAR(RegionArea(*flat), 20, 1e-6);  // a 10 x 2 rectangle
  EXPECT_NEAR(flat->box.xmin, 0, 1e-6);
  const TFeatureM* round = layer->GetObjById(CreateBufferZone(*layer, *layer->GetObjById(line), 1, true, 300));
  ASSERT_NE(round, nullptr);
  // Round ends add two half discs of radius 1, giving 20 + pi, and xmin moves out to -1.
  EXPECT_NEAR(RegionArea(*round), 20 + std::numbers::pi, 1e-3);  // a stadium
  EXPECT_NEAR(round->box.xmin, -1, 1e-6);
  // Zero, negative and NaN distances give -1 instead of an id.
  for (double d : {0.0, -1.0, std::nan("")}) EXPECT_EQ(CreateBufferZone(*layer, *layer->GetObjById(line), d, true, 300), -1);

  // An area with a wide hole keeps the hole, narrowed by the distance.
  const TPointD outer[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
  const TPointD inner[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
  TFeatureM* area = layer->GetObjById(CreateObjFromPoints(*layer, outer, 5, FT_REGION, 300));
  // The inner square is added as part 1 and flagged as a hole directly.
  SetPartPoints(*layer, *area, 1, inner, 5);
  area->parts[1].hole = 1;
  const TFeatureM* zone = layer->GetObjById(CreateBufferZone(*layer, *area, 1, false, 300));
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->partCount(), 2);
  EXPECT_EQ(zone->parts[1].hole, 1);
  // The hole from 5 to 15 narrows by the distance 1 on each side, so its xmin is 6.
  EXPECT_NEAR(zone->parts[1].box.xmin, 6, 1e-6);
}

}  // namespace
}  // namespace polvex
