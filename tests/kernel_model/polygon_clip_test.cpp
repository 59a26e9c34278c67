/*
 * Tests for the polygon clipping layer. Rectangles, point arrays and layer objects are turned into
 * polygon records: a contour count, hole flags, and contours of vertices. Pairs of records are
 * combined by intersection, union, exclusive-or or difference, and the results are written into a
 * layer as region objects. The tests check each region's parts, hole flags and area. Each test
 * gets its own empty layer from the fixture. The last test swaps in a failing allocator and
 * restores the previous one right after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "kernel/model/geometry/gpc_regions.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/geometry/polygon_clip.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::NewEmptyLayer;

// Shoelace sum over consecutive vertex pairs, with the modulo joining the last vertex back to the
// first. A closed ring's repeated end point only adds a zero term, and the absolute value makes
// the winding irrelevant. For (0,0),(2,0),(2,2),(0,2) the terms are 0+4+4+0 = 8, so the area is 4.
double RingArea(std::span<const TPointD> ring) {
  double a = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const TPointD& p = ring[i];
    const TPointD& q = ring[(i + 1) % ring.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::abs(a) / 2;
}

// Hole parts are subtracted, so a 10x10 outer part with a 3x3 hole gives 100 - 9 = 91.
double RegionArea(const TFeatureM& region) {
  double total = 0;
  for (const TPartM& part : region.parts) total += part.hole ? -RingArea(part.points) : RingArea(part.points);
  return total;
}

// A polygon the way a host builds one: contours of points and hole flags.
struct HostPolygon {
  // The record built below holds raw pointers into these vectors. Their sizes must not change
  // after construction, and a copied HostPolygon's record still points at the original's storage.
  std::vector<std::vector<TPointD>> rings;
  std::vector<int32_t> holes;
  std::vector<PvGpcContour> contours;
  PvGpcPolygon record{};

  HostPolygon(std::vector<std::vector<TPointD>> r, std::vector<int32_t> h) : rings(std::move(r)), holes(std::move(h)) {
    // Contours are pushed only after `rings` is complete, because each one takes `ring.data()`,
    // and a later resize of `rings` would leave them dangling.
    for (auto& ring : rings) contours.push_back({static_cast<int32_t>(ring.size()), ring.data()});
    record = {static_cast<int32_t>(rings.size()), holes.data(), contours.data()};
  }
};

// Copies contour `c`'s vertices into a vector for comparison. `c` is not range-checked.
std::vector<TPointD> Contour(const PvGpcPolygon& p, int32_t c) {
  return {p.contour[c].vertex, p.contour[c].vertex + p.contour[c].num_vertices};
}

// Every test builds a new empty layer, so regions written in one test never appear in another.
class PolygonClip : public ::testing::Test {
 protected:
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

TEST_F(PolygonClip, RectangleRingStartsTopLeft) {
  const GpcPolygonPtr rect = RectToGPCObj({0, 0, 10, 5});
  ASSERT_NE(rect, nullptr);
  ASSERT_EQ(rect->num_contours, 1);
  EXPECT_EQ(rect->hole[0], 0);
  const std::vector<TPointD> ring = Contour(*rect, 0);
  // Five points for four corners: the ring starts at (xmin, ymax) and repeats that point to close.
  const std::vector<TPointD> expected = {{0, 5}, {10, 5}, {10, 0}, {0, 0}, {0, 5}};
  ASSERT_EQ(ring.size(), expected.size());
  for (size_t i = 0; i < ring.size(); ++i) {
    EXPECT_EQ(ring[i].x, expected[i].x) << i;
    EXPECT_EQ(ring[i].y, expected[i].y) << i;
  }
}

TEST_F(PolygonClip, OperationsOnOverlappingSquaresMakeRegionsOfTheirArea) {
  const GpcPolygonPtr a = RectToGPCObj({0, 0, 10, 10});
  const GpcPolygonPtr b = RectToGPCObj({5, 5, 15, 15});
  const struct {
    int32_t operation;
    double area;
  } cases[] = {{GPC_INT, 25}, {GPC_UNION, 175}, {GPC_XOR, 150}, {GPC_DIFF, 75}};
  for (const auto& c : cases) {
    const GpcPolygonPtr result = ClipGPCObjs(c.operation, *a, *b);
    ASSERT_NE(result, nullptr) << c.operation;
    const TFeatureM* region = layer->GetObjById(SetGPCObj(*layer, *result));
    ASSERT_NE(region, nullptr) << c.operation;
    EXPECT_EQ(region->type, FT_REGION);
    EXPECT_DOUBLE_EQ(RegionArea(*region), c.area) << c.operation;
  }
  // Operation codes other than the four above give null, not an empty result.
  EXPECT_EQ(ClipGPCObjs(4, *a, *b), nullptr);
  EXPECT_EQ(ClipGPCObjs(-1, *a, *b), nullptr);

  const GpcPolygonPtr far = RectToGPCObj({20, 20, 30, 30});
  // Disjoint operands give a non-null but empty polygon, and SetGPCObj refuses to create an object
  // from it, returning -1.
  const GpcPolygonPtr none = ClipGPCObjs(GPC_INT, *a, *far);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(IsEmptyGPCObj(none.get()), 1);
  EXPECT_EQ(SetGPCObj(*layer, *none), -1);
}

TEST_F(PolygonClip, DifferenceLeavingAHoleGivesAHolePart) {
  const GpcPolygonPtr outer = RectToGPCObj({0, 0, 10, 10});
  const GpcPolygonPtr inner = RectToGPCObj({3, 3, 6, 6});
  const GpcPolygonPtr result = ClipGPCObjs(GPC_DIFF, *outer, *inner);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->num_contours, 2);
  EXPECT_EQ(result->hole[0], 0);
  EXPECT_EQ(result->hole[1], 1);
  // SetGPCObjAdv keeps the hole flag of each contour on the matching part, so the region's area is
  // 100 - 9 = 91.
  const TFeatureM* region = layer->GetObjById(SetGPCObjAdv(*layer, *result));
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->partCount(), 2);
  EXPECT_EQ(region->parts[0].hole, 0);
  EXPECT_EQ(region->parts[1].hole, 1);
  EXPECT_DOUBLE_EQ(RegionArea(*region), 91);

  // An island inside the hole follows the hole, as an outer contour again.
  const GpcPolygonPtr island = RectToGPCObj({4, 4, 5, 5});
  const GpcPolygonPtr both = ClipGPCObjs(GPC_UNION, *result, *island);
  ASSERT_NE(both, nullptr);
  ASSERT_EQ(both->num_contours, 3);
  // The result holds the outer square, then the 3x3 hole, then the 1x1 island, with exactly one
  // contour flagged as a hole.
  EXPECT_EQ(both->hole[0] + both->hole[1] + both->hole[2], 1);
  EXPECT_EQ(both->hole[1], 1);
  EXPECT_DOUBLE_EQ(RingArea(Contour(*both, 2)), 1);
}

TEST_F(PolygonClip, RegionPartsFromContours) {
  // A hole given before its outer contour; the outer one is open, the hole closed.
  HostPolygon p({{{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, {1, 0});
  // SetGPCObj keeps the contours in the given order, so the hole stays part 0.
  const TFeatureM* kept = layer->GetObjById(SetGPCObj(*layer, p.record));
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->partCount(), 2);
  EXPECT_EQ(kept->parts[0].hole, 1);
  EXPECT_EQ(kept->parts[0].count(), 5);  // closed: kept as it is
  EXPECT_EQ(kept->parts[1].count(), 5);  // open: closed on a copy of the first vertex
  // SetGPCObjAdv puts the outer contour first and the hole after it. The new object also gets one
  // value per layer field, and the layer extent grows to cover it.
  const TFeatureM* ordered = layer->GetObjById(SetGPCObjAdv(*layer, p.record));
  ASSERT_NE(ordered, nullptr);
  EXPECT_EQ(ordered->parts[0].hole, 0);
  EXPECT_EQ(ordered->parts[0].box.xmax, 10);
  EXPECT_EQ(ordered->parts[1].hole, 1);
  EXPECT_EQ(ordered->box.xmin, 0);
  EXPECT_EQ(ordered->box.ymax, 10);
  EXPECT_EQ(ordered->values.size(), static_cast<size_t>(GetFieldCount(*layer)));
  double xmin, ymin, xmax, ymax;
  layer->GetLayExtent(xmin, ymin, xmax, ymax);
  EXPECT_LE(xmin, 0);
  EXPECT_GE(xmax, 10);

  // Records a host could get wrong are refused before anything is read.
  PvGpcContour broken{3, nullptr};
  int32_t hole = 0;
  const PvGpcPolygon nullVertices{1, &hole, &broken};
  const PvGpcPolygon nullContours{1, &hole, nullptr};
  const PvGpcPolygon negative{-1, nullptr, nullptr};
  const PvGpcPolygon empty{0, nullptr, nullptr};
  for (const PvGpcPolygon* bad : {&nullVertices, &nullContours, &negative, &empty}) {
    EXPECT_EQ(SetGPCObj(*layer, *bad), -1);
    // Every malformed record is refused by SetGPCObj. ClipGPCObjs returns null for all of them
    // except the record with zero contours, which it accepts as an empty operand of the union.
    EXPECT_EQ(ClipGPCObjs(GPC_UNION, *bad, p.record) == nullptr, bad != &empty);
  }
  // One NaN coordinate is enough for both calls to refuse the record.
  HostPolygon notFinite({{{0, 0}, {std::nan(""), 1}, {1, 1}}}, {0});
  EXPECT_EQ(SetGPCObj(*layer, notFinite.record), -1);
  EXPECT_EQ(ClipGPCObjs(GPC_UNION, notFinite.record, p.record), nullptr);
}

TEST_F(PolygonClip, ObjectsAsPolygons) {
  const TPointD ring[] = {{0, 0}, {4, 0}, {4, 4}, {0, 0}};
  // Four points with the first repeated, so the region's outer ring is a closed triangle.
  const int32_t region = CreateObjFromPoints(*layer, ring, 4, FT_REGION, 0);
  const TPointD hole[] = {{1, 0.5}, {3, 0.5}, {3, 2}, {1, 0.5}};
  // Adds a second part flagged as a hole (last argument 1). GetGPCObjById is expected to report it
  // as contour 1 with hole flag 1.
  SetVertexFeaAdv(*layer, *layer->GetObjById(region), 1, hole, 4, 1);
  const int32_t line = CreateObjFromPoints(*layer, ring, 3, FT_POLYLINE, 0);
  const GpcPolygonPtr area = GetGPCObjById(*layer, region);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->num_contours, 2);
  EXPECT_EQ(area->hole[1], 1);
  // The closing point is kept, so the contour has 4 vertices, the same as given.
  EXPECT_EQ(area->contour[0].num_vertices, 4);
  EXPECT_EQ(Contour(*area, 1)[2].y, 2);
  // A polyline and an unknown id both give null rather than a polygon.
  EXPECT_EQ(GetGPCObjById(*layer, line), nullptr);
  EXPECT_EQ(GetGPCObjById(*layer, 9999), nullptr);
}

TEST_F(PolygonClip, AccumulatedRings) {
  // Starts empty. The first AddPointsToGPCObj call stores the ring unchanged instead of clipping
  // it.
  GpcPolygonPtr sum;
  const TPointD a[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const TPointD b[] = {{1, 0}, {3, 0}, {3, 2}, {1, 2}};
  ASSERT_TRUE(AddPointsToGPCObj(GPC_UNION, sum, a, 4));
  EXPECT_EQ(sum->contour[0].num_vertices, 4);  // the first ring as given
  ASSERT_TRUE(AddPointsToGPCObj(GPC_UNION, sum, b, 4));
  ASSERT_EQ(sum->num_contours, 1);
  // The union of [0,2]x[0,2] and [1,3]x[0,2] is [0,3]x[0,2], area 6. Intersecting that with the
  // first square gives back area 4.
  EXPECT_DOUBLE_EQ(RingArea(Contour(*sum, 0)), 6);
  ASSERT_TRUE(AddPointsToGPCObj(GPC_INT, sum, a, 4));
  EXPECT_DOUBLE_EQ(RingArea(Contour(*sum, 0)), 4);
}

TEST_F(PolygonClip, KeptVerticesComeBackExactly) {
  // Coordinates of a projected map: 7.5 million and a fine fraction.
  const double x0 = 7500000.123456789, y0 = 7499999.987654321;
  const TPointD square[] = {{x0, y0}, {x0 + 10.5, y0}, {x0 + 10.5, y0 + 10.25}, {x0, y0 + 10.25}};
  const TPointD wide[] = {{x0 - 3, y0 - 3}, {x0 + 5.125, y0 - 3}, {x0 + 5.125, y0 + 20}, {x0 - 3, y0 + 20}};
  const GpcPolygonPtr a = PointsToGPCObj(square, 4);
  const GpcPolygonPtr b = PointsToGPCObj(wide, 4);
  // The intersection spans x from x0 to x0 + 5.125 and y from y0 to y0 + 10.25. Only its left
  // corners are vertices of `square`, and the exact `==` test fails if either one was rounded on
  // the way through the clip.
  const GpcPolygonPtr cut = ClipGPCObjs(GPC_INT, *a, *b);
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->num_contours, 1);
  int kept = 0;
  for (const TPointD& p : Contour(*cut, 0))
    for (const TPointD& q : square) kept += p.x == q.x && p.y == q.y;
  EXPECT_EQ(kept, 2);  // (x0, y0) and (x0, y0 + 10.25), bit for bit
}

// Fails every allocation after the first `gAllowed`.
int gAllowed = 0;
// Post-decrement: with gAllowed = 2 the first two calls get memory and every later call gets null.
void* FailingAllocate(size_t size) { return gAllowed-- > 0 ? std::malloc(size) : nullptr; }

TEST_F(PolygonClip, AllocationFailureFailsTheOperationOnly) {
  const GpcPolygonPtr a = RectToGPCObj({0, 0, 10, 10});
  const GpcPolygonPtr b = RectToGPCObj({5, 5, 15, 15});
  // With zero to three successful allocations, the union cannot finish, and it must report that as
  // null.
  for (int allowed = 0; allowed < 4; ++allowed) {
    gAllowed = allowed;
    const GpcAllocFn previous = SetGpcAllocator(&FailingAllocate);
    const GpcPolygonPtr result = ClipGPCObjs(GPC_UNION, *a, *b);
    // The previous allocator is restored straight after the call, before any expectation can stop
    // the test, so later calls use it again.
    SetGpcAllocator(previous);
    EXPECT_EQ(result, nullptr) << allowed;  // a result of one contour needs four blocks
  }
  // After restoring the allocator the same union succeeds, so the failed runs left nothing behind
  // that blocks it.
  EXPECT_NE(ClipGPCObjs(GPC_UNION, *a, *b), nullptr);
}

}  // namespace
}  // namespace polvex
