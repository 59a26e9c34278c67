/*
 * Checks how a layer's objects take and give back vertex parts: setting, appending, deleting and
 * reversing parts, closing region rings, hole flags, measures read by id, object and part boxes,
 * the layer extent, refusal of non-finite coordinates, and 3-D parts. The ObjectGeometry fixture
 * gives each test a new empty layer. NewObject appends an object with no geometry, then adds any
 * given parts through SetVertexObj with index -1. PartPoints reads a part back through
 * GetNumVertexObj and GetVertexObj. Table tests build a fresh object for each row, so no row sees
 * another row's edits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/objects/object_queries.h"
#include "layer_fixture.h"

// Points compare by value (the C record has no operator of its own).
static bool operator==(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

namespace polvex {
namespace {

using testing::NewEmptyLayer;

using Points = std::vector<TPointD>;

// Closed 10 by 10 square at the origin; its last vertex repeats the first, so a region stores it
// unchanged.
const Points kOuter = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
// Closed square from 2 to 4, wholly inside kOuter, so it is taken as a hole when its flag is
// worked out.
const Points kInner = {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
// Closed triangle lying well outside kOuter.
const Points kApart = {{20, 20}, {22, 20}, {22, 22}, {20, 20}};
// Closed square from 5 to 15 that crosses kOuter's edge: it is partly inside and partly outside,
// so it is no hole.
const Points kCrossing = {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};

class ObjectGeometry : public ::testing::Test {
 protected:
  // An object without geometry, as the creators append it.
  int32_t NewObject(int32_t type) {
    // The box starts empty, so the object holds no point until a part is set; the returned id is
    // the one on the object AppendObject hands back.
    auto object = std::make_unique<TFeatureM>();
    layer->InitNewFeature(*object);
    object->type = type;
    object->box = EmptyRectD();
    return layer->AppendObject(std::move(object))->id;
  }
  // Each part goes through SetVertexObj with index -1, which appends, so parts keep the order
  // given; a failed set is reported by EXPECT_EQ, but the id is still returned.
  int32_t NewObject(int32_t type, const std::vector<Points>& parts) {
    const int32_t id = NewObject(type);
    for (const Points& p : parts)
      EXPECT_EQ(SetVertexObj(*layer, id, -1, p.data(), static_cast<int32_t>(p.size())), 1);
    return id;
  }
  Points PartPoints(int32_t id, int32_t part) {
    const int32_t n = GetNumVertexObj(*layer, id, part);
    // A negative count means an unknown object or part; the empty vector returned then compares
    // unequal to any expected points.
    if (n < 0) return {};
    // The buffer is sized from the count first because GetVertexObj takes no length and writes the
    // whole part.
    Points out(n);
    EXPECT_EQ(GetVertexObj(*layer, id, part, out.data()), 1);
    return out;
  }
  int32_t counter = 0;
  // counter is passed to NewEmptyLayer and is declared above this member, so it already exists
  // when the layer is made.
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

// One row of SettingPartsTable: the call SetVertexObj(part, points, count) on an object with parts
// a and b, its expected return and part count, and the points one part should then hold.
struct PartCase {
  const char* what;
  int32_t part;
  Points points;
  int32_t count;  // passed as given, may differ from points.size()
  int expectedResult;
  int32_t expectedParts;
  int32_t checkedPart;  // -1: nothing to check
  Points expectedPoints;
};

TEST_F(ObjectGeometry, SettingPartsTable) {
  const Points a = {{0, 0}, {1, 1}};
  const Points b = {{5, 5}, {6, 6}, {7, 5}};
  const Points c = {{9, 9}, {8, 8}};
  // Traced on parts {a, b}: index 5 or -3 appends c as part 2; index 1 replaces b with c; count 0
  // on part 0 removes a, so b becomes part 0; count -2 on part 1 removes b and leaves a.
  const PartCase cases[] = {
      {"an index beyond the parts appends the next part", 5, c, 2, 1, 3, 2, c},
      {"a negative index appends too", -3, c, 2, 1, 3, 2, c},
      {"an existing index replaces that part", 1, c, 2, 1, 2, 1, c},
      {"count 0 deletes the part and reports failure", 0, c, 0, 0, 1, 0, b},
      {"a negative count deletes rather than reverses", 1, c, -2, 0, 1, 0, a},
  };
  for (const PartCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    // A fresh object per row, so each row starts from exactly parts a and b.
    const int32_t id = NewObject(FT_POLYLINE, {a, b});
    EXPECT_EQ(SetVertexObj(*layer, id, tc.part, tc.points.data(), tc.count), tc.expectedResult);
    EXPECT_EQ(GetNumPartsObj(*layer, id), tc.expectedParts);
    if (tc.checkedPart >= 0) {
      EXPECT_EQ(PartPoints(id, tc.checkedPart), tc.expectedPoints);
    }
  }
}

TEST_F(ObjectGeometry, TheOnlyPartIsNeverDeleted) {
  const Points line = {{0, 0}, {3, 4}};
  const int32_t id = NewObject(FT_POLYLINE, {line});
  // Zero and negative counts, which delete a part while others remain, are refused for the only
  // part and leave it as it was.
  EXPECT_EQ(SetVertexObj(*layer, id, 0, line.data(), 0), 0);
  EXPECT_EQ(SetVertexObj(*layer, id, 0, line.data(), -2), 0);
  EXPECT_EQ(GetNumPartsObj(*layer, id), 1);
  EXPECT_EQ(PartPoints(id, 0), line);
  // Id 999 was never issued on this layer, so the set fails with 0.
  EXPECT_EQ(SetVertexObj(*layer, 999, 0, line.data(), 2), 0);
}

TEST_F(ObjectGeometry, PartPointsReversedForANegativeCountAndReadOnly) {
  const int32_t id = NewObject(FT_POLYLINE);
  TFeatureM& object = *layer->GetObjById(id);
  const Points given = {{1, 1}, {2, 2}, {3, 1}};
  const Points copy = given;
  // SetPartPoints is called on the object itself; a count of -3 stores the three points last to
  // first and leaves the caller's array as it was.
  EXPECT_EQ(SetPartPoints(*layer, object, 0, given.data(), -3), 0);
  EXPECT_EQ(PartPoints(id, 0), (Points{{3, 1}, {2, 2}, {1, 1}}));
  EXPECT_EQ(given, copy);
}

TEST_F(ObjectGeometry, RegionRingsAreClosedByAppendingNeverByOverwriting) {
  const Points open = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 2}};
  const Points copy = open;
  const int32_t region = NewObject(FT_REGION, {open});
  // The fifth vertex is kept and the ring closed after it.
  EXPECT_EQ(PartPoints(region, 0), (Points{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 2}, {0, 0}}));
  EXPECT_EQ(open, copy);
  // vertexCount includes the appended closing vertex: 5 given plus 1.
  EXPECT_EQ(layer->GetObjById(region)->vertexCount(), 6);

  // kOuter already ends where it starts, so nothing is appended.
  const int32_t closed = NewObject(FT_REGION, {kOuter});
  EXPECT_EQ(PartPoints(closed, 0), kOuter);

  // Polylines are not closed: the same five open points come back unchanged.
  const int32_t line = NewObject(FT_POLYLINE, {open});
  EXPECT_EQ(PartPoints(line, 0), open);

  // Reversed: closed first, so the ring still starts and ends at the same point.
  const int32_t reversed = NewObject(FT_REGION);
  SetPartPoints(*layer, *layer->GetObjById(reversed), 0, open.data(), -5);
  // Closing first gives (0,0) … (1,2), (0,0); reversing those six keeps (0,0) at both ends.
  EXPECT_EQ(PartPoints(reversed, 0), (Points{{0, 0}, {1, 2}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}));
}

// One row of HoleFlagsTable: the object type, the second part added at index 1 after kOuter,
// whether it goes through SetVertexObjAdv and with which flag, and the hole flag GetVertexObjAdv
// should report.
struct HoleCase {
  const char* what;
  int32_t type;
  Points second;
  bool useAdv;
  int32_t advFlag;
  int32_t expectedHole;
};

TEST_F(ObjectGeometry, HoleFlagsTable) {
  // Without Adv the flag is worked out from the rings: kInner inside kOuter is a hole, kApart and
  // kCrossing are not. With Adv a region stores the caller's flag as given, even 1 for kApart,
  // while polylines report 0 whatever is passed.
  const HoleCase cases[] = {
      {"a ring inside the first becomes a hole", FT_REGION, kInner, false, 0, 1},
      {"the caller's flag 0 keeps an inner ring outer", FT_REGION, kInner, true, 0, 0},
      {"the caller's flag 1 is stored as given", FT_REGION, kApart, true, 1, 1},
      {"a ring apart is no hole", FT_REGION, kApart, false, 0, 0},
      {"a crossing ring is no hole", FT_REGION, kCrossing, false, 0, 0},
      {"lines have no holes", FT_POLYLINE, kInner, false, 0, 0},
      {"lines ignore the caller's flag", FT_POLYLINE, kInner, true, 1, 0},
  };
  for (const HoleCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    const int32_t id = NewObject(tc.type, {kOuter});
    const int32_t n = static_cast<int32_t>(tc.second.size());
    const int result = tc.useAdv ? SetVertexObjAdv(*layer, id, 1, tc.second.data(), n, tc.advFlag)
                                 : SetVertexObj(*layer, id, 1, tc.second.data(), n);
    EXPECT_EQ(result, 1);
    // Sized from the part's count because GetVertexObjAdv writes the points as well as the flag.
    Points out(GetNumVertexObj(*layer, id, 1));
    // Starts at -1, so a call that leaves it unwritten cannot pass as 0 or 1.
    int32_t hole = -1;
    EXPECT_EQ(GetVertexObjAdv(*layer, id, 1, out.data(), &hole), 1);
    EXPECT_EQ(hole, tc.expectedHole);
  }
}

TEST_F(ObjectGeometry, ReadingByIdAndMeasures) {
  const int32_t region = NewObject(FT_REGION, {kOuter, kInner});
  const int32_t line = NewObject(FT_POLYLINE, {{{0, 0}, {3, 4}}, {{0, 0}, {0, 2}}});
  const int32_t picture = NewObject(FT_PICTURE);
  EXPECT_EQ(GetTypeObj(*layer, region), 128);
  EXPECT_EQ(GetTypeCodeObj(*layer, region), 7);
  EXPECT_EQ(GetTypeObj(*layer, picture), 65536);
  // 96 is kOuter's 100 less kInner's 4, so the hole's area is taken away.
  EXPECT_DOUBLE_EQ(GetSquareObj(*layer, region), 96.0);
  // 200 is twice the 100 enclosed by kOuter, whose ring runs counterclockwise.
  EXPECT_DOUBLE_EQ(GetConturDirection(*layer, region, 0), 200.0);
  // Both parts summed: 5 for (0,0)-(3,4) plus 2 for (0,0)-(0,2).
  EXPECT_DOUBLE_EQ(GetLengthObj(*layer, line), 7.0);
  EXPECT_DOUBLE_EQ(GetLengthPartObj(*layer, line, 0), 5.0);
  EXPECT_DOUBLE_EQ(GetDistanceToObj(*layer, line, 3, 0), 2.4);
  double nx = 0, ny = 0;
  // From (0,3) the nearest point is (0,2), the end of the second part, at distance 1; the first
  // segment's nearest point (1.44, 1.92) is 1.8 away. nx and ny receive that nearest point.
  EXPECT_DOUBLE_EQ(GetDistanceToObjAdv(*layer, line, 0, 3, nx, ny), 1.0);
  EXPECT_DOUBLE_EQ(nx, 0.0);
  EXPECT_DOUBLE_EQ(ny, 2.0);
  // The line starts at (0,0), a corner of the region's outer ring, so the two touch even with
  // tolerance 0.
  EXPECT_EQ(TouchBoundObj(*layer, region, line, 0.0), 1);
  EXPECT_EQ(TestSimplicityObjs(*layer), 0);
  TRectD box{};
  // The box spans both parts of the line, reaching 3 in x and 4 in y.
  EXPECT_EQ(GetRectObj(*layer, line, box), 1);
  EXPECT_EQ(box.xmax, 3);
  EXPECT_EQ(box.ymax, 4);

  // Unknown ids and parts give each operation's failure value.
  const int32_t unknown = 77;
  TPointD spare[8];
  // Set to 5 so the check after the failed GetVertexObjAdv shows the flag is left untouched.
  int32_t hole = 5;
  EXPECT_EQ(GetTypeObj(*layer, unknown), -1);
  EXPECT_EQ(GetTypeCodeObj(*layer, unknown), -1);
  EXPECT_EQ(GetNumPartsObj(*layer, unknown), -1);
  // The region has only parts 0 and 1, so parts 2 and -1 are out of range.
  EXPECT_EQ(GetNumVertexObj(*layer, region, 2), -1);
  EXPECT_EQ(GetNumVertexObj(*layer, region, -1), -1);
  EXPECT_EQ(GetVertexObj(*layer, region, 2, spare), 0);
  EXPECT_EQ(GetVertexObjAdv(*layer, unknown, 0, spare, &hole), 0);
  EXPECT_EQ(hole, 5);
  EXPECT_EQ(GetRectObj(*layer, unknown, box), 0);
  EXPECT_EQ(GetSquareObj(*layer, unknown), 0.0);
  EXPECT_EQ(GetConturDirection(*layer, region, 9), 0.0);
  EXPECT_EQ(GetDistanceToObj(*layer, unknown, 0, 0), 1e308);
  EXPECT_EQ(TouchBoundObj(*layer, region, unknown, 1.0), 0);
}

TEST_F(ObjectGeometry, BoxesAndLargestCountsFollowTheParts) {
  // Parts are (1,2)-(3,7) with 2 vertices and (-4,0), (0,0), (0,1) with 3.
  const int32_t id = NewObject(FT_POLYLINE, {{{1, 2}, {3, 7}}, {{-4, 0}, {0, 0}, {0, 1}}});
  const TFeatureM& object = *layer->GetObjById(id);
  EXPECT_EQ(object.parts[1].box.xmin, -4);
  EXPECT_EQ(object.parts[1].box.ymax, 1);
  EXPECT_EQ(object.box.xmin, -4);
  EXPECT_EQ(object.box.ymin, 0);
  EXPECT_EQ(object.box.xmax, 3);
  EXPECT_EQ(object.box.ymax, 7);
  // 5 is the object's 2 + 3 vertices and 2 is its part count; the layer bounds keep the largest
  // values seen.
  EXPECT_EQ(layer->Bounds().maxVertexCount, 5);
  EXPECT_EQ(layer->Bounds().maxPartCount, 2);
  // Replacing a part with a smaller one shrinks the boxes; the largest counts stay.
  const Points small = {{0, 0}, {1, 1}};
  SetVertexObj(*layer, id, 1, small.data(), 2);
  // With part 1 now (0,0)-(1,1), the object's xmin rises from -4 to 0, yet maxVertexCount stays 5
  // though the object holds 4.
  EXPECT_EQ(object.box.xmin, 0);
  EXPECT_EQ(layer->Bounds().maxVertexCount, 5);
}

TEST_F(ObjectGeometry, LayerExtentFollowsItsObjects) {
  // Setters widen the extent; the empty flag waits for a recomputation.
  NewObject(FT_POLYLINE, {{{1, 1}, {5, 3}}});
  NewObject(FT_POLYLINE, {{{-2, 0}, {0, 8}}});
  // The union of the two lines' boxes so far: x from -2 to 5, y from 0 to 8.
  EXPECT_EQ(layer->Bounds().extent.xmin, -2);
  EXPECT_EQ(layer->Bounds().extent.ymax, 8);
  EXPECT_EQ(layer->HasExtent(), 0);
  layer->ReCalcLayExtent();
  EXPECT_EQ(layer->HasExtent(), 1);
  double x1, y1, x2, y2;
  layer->GetLayExtent(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{-2, 0, 5, 8}));

  // Widening and replacing.
  layer->SetLayExtentAdv(10, 10, 20, 20, 1);
  layer->GetLayExtent(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{-2, 0, 20, 20}));
  layer->SetLayExtentAdv(10, 10, 20, 20, 0);
  layer->GetLayExtent(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{10, 10, 20, 20}));
  // A zero-height extent and the extent of one point are extents where they
  // are; one that holds nothing is empty and reads as four zeros.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows are a zero-height box, a single point, EmptyRectD(), and a box whose xmin 3 exceeds
  // its xmax 2; the last two report no extent and read back as zeros.
  const struct {
    TRectD set;
    int has;
    std::vector<double> read;
  } degenerate[] = {{{0, 5, 9, 5}, 1, {0, 5, 9, 5}},
                    {{37.5, 55.25, 37.5, 55.25}, 1, {37.5, 55.25, 37.5, 55.25}},
                    {EmptyRectD(), 0, {0, 0, 0, 0}},
                    {{3, 3, 2, 4}, 0, {0, 0, 0, 0}}};
  for (const auto& c : degenerate) {
    layer->SetLayExtentAdv(c.set.xmin, c.set.ymin, c.set.xmax, c.set.ymax, 0);
    EXPECT_EQ(layer->HasExtent(), c.has);
    layer->GetLayExtent(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), c.read);
  }
  // A NaN corner leaves the extent empty as well.
  layer->SetLayExtentAdv(nan, 0, 1, 1, 0);
  EXPECT_EQ(layer->HasExtent(), 0);
  // An empty extent is replaced by SetLayExtent rather than widened.
  layer->SetLayExtent(1, 1, 2, 2);
  layer->GetLayExtent(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{1, 1, 2, 2}));
}

// Objects of no width or no height together (one point, points at one place,
// a horizontal line) have their box as a real extent; without geometry there
// is none.
TEST_F(ObjectGeometry, ObjectsOfNoAreaHaveTheirBoxAsExtent) {
  // Each row lists objects by type and points, whether the layer should then have an extent, and
  // what GetLayExtent should read.
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, Points>> objects;
    int has;
    std::vector<double> read;
  } cases[] = {
      {"one point", {{FT_SYMBOL, {{37.5, 55.25}}}}, 1, {37.5, 55.25, 37.5, 55.25}},
      {"points at one place", {{FT_SYMBOL, {{-4, 8}}}, {FT_SYMBOL, {{-4, 8}}}, {FT_MULTIPOINT, {{-4, 8}, {-4, 8}}}},
       1, {-4, 8, -4, 8}},
      {"a horizontal line", {{FT_POLYLINE, {{0, 3}, {5, 3}}}, {FT_POLYLINE, {{7, 3}, {9, 3}}}, {FT_REGION, {}}},
       1, {0, 3, 9, 3}},
      {"no geometry", {{FT_REGION, {}}, {FT_NONE, {}}}, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layer for each row, so extents from earlier rows do not add in.
    layer = NewEmptyLayer(counter);
    for (const auto& [type, points] : c.objects) {
      if (points.empty())
        NewObject(type);  // no geometry: its empty box adds nothing
      else
        NewObject(type, {points});
    }
    layer->ReCalcLayExtent();
    EXPECT_EQ(layer->HasExtent(), c.has);
    // Set to 1 first, so reading four zeros shows GetLayExtent wrote them.
    double x1 = 1, y1 = 1, x2 = 1, y2 = 1;
    layer->GetLayExtent(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), c.read);
  }
}

// Vertex setters refuse coordinates that are not finite numbers and leave the
// object as it was.
TEST_F(ObjectGeometry, NonFiniteVerticesAreRefusedAndChangeNothing) {
  const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const int32_t id = NewObject(FT_REGION, {square});
  // NaN and both infinities, each placed in the x of the second vertex.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    const Points withBad = {{0, 0}, {bad, 0}, {10, 10}, {0, 0}};
    EXPECT_EQ(SetVertexObj(*layer, id, 0, withBad.data(), 4), 0) << bad;
    EXPECT_EQ(SetVertexObjAdv(*layer, id, -1, withBad.data(), 4, 1), 0) << bad;
    // Refusal is reported two ways: the SetVertexObj pair return 0, while SetPartPoints and
    // SetVertex3DObj return -1.
    EXPECT_EQ(SetPartPoints(*layer, *layer->GetObjById(id), 0, withBad.data(), -4), -1) << bad;
    // Three x, y, z triples, with the bad value as the second point's y.
    const std::vector<double> xyz = {0, 0, 0, 4, bad, 0, 4, 0, 3};
    EXPECT_EQ(SetVertex3DObj(*layer, id, 0, xyz.data(), 3), -1) << bad;
    EXPECT_EQ(SetVertex3DObj(*layer, id, 0, xyz.data(), -3), -1) << bad;
  }
  // After every refusal the object still has its one square part and its box.
  EXPECT_EQ(GetNumPartsObj(*layer, id), 1);
  EXPECT_EQ(PartPoints(id, 0), square);
  EXPECT_EQ(layer->GetObjById(id)->box.xmax, 10);
}

TEST_F(ObjectGeometry, ThreeDimensionalParts) {
  const int32_t id = NewObject(FT_REGION);
  // An open ring in 3-D: the closing vertex is appended, and the plane vertices
  // are the view's projection (along y at the start: (x, z)).
  const std::vector<double> xyz = {0, 9, 0, 4, 9, 0, 4, 9, 3};
  const std::vector<double> copy = xyz;
  EXPECT_EQ(SetVertex3DObj(*layer, id, 0, xyz.data(), 3), 0);
  EXPECT_EQ(xyz, copy);
  EXPECT_EQ(PartPoints(id, 0), (Points{{0, 0}, {4, 0}, {4, 3}, {0, 0}}));
  const TFeatureM& object = *layer->GetObjById(id);
  // Four vertices of three coordinates each give 12, so the closing vertex was added in 3-D too.
  EXPECT_EQ(object.parts[0].vertices3D.size(), 12u);
  EXPECT_EQ(object.box.xmax, 4);
  EXPECT_EQ(object.box.ymax, 3);
  EXPECT_EQ(SetVertex3DObj(*layer, 999, 0, xyz.data(), 3), -1);

  // A new object's first part takes a copy of matching 3-D vertices only.
  const int32_t line = NewObject(FT_POLYLINE, {{{0, 0}, {1, 1}}});
  TFeatureM& lineObject = *layer->GetObjById(line);
  const double two[] = {0, 0, 7, 1, 1, 8};
  // The line has 2 vertices: a count of 1 does not match and is refused, while 2 matches and is
  // taken.
  EXPECT_EQ(SetFea3DVertices(lineObject, two, 1), 0);
  EXPECT_EQ(SetFea3DVertices(lineObject, two, 2), 1);
  // Index 5 is the z of the second triple, 8.
  EXPECT_EQ(lineObject.parts[0].vertices3D[5], 8);
  // Setting 3-D vertices this way leaves the plane points as they were.
  EXPECT_EQ(PartPoints(line, 0), (Points{{0, 0}, {1, 1}}));

  // Projected again: the 3-D part keeps its plane vertices under the same view.
  Recalc3DView(*layer);
  EXPECT_EQ(PartPoints(id, 0), (Points{{0, 0}, {4, 0}, {4, 3}, {0, 0}}));
}

}  // namespace
}  // namespace polvex
