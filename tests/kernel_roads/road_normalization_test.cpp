/*
 * Checks RoadNormalization, which splits the polyline roads of a layer where their first parts
 * meet and returns the number of splits. RoadLayer builds a layer from shapes, giving each object
 * a Name value, and reads the objects back in list order. A split keeps the head in the source's
 * slot and appends the tail at the end, so the layer grows by exactly the returned count. The
 * cases cover which objects and parts take part, what heads and tails inherit, select-only mode,
 * and how grid mode compares with all-pairs mode.
 */
#include <gtest/gtest.h>

#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/roads/road_normalization.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// For comparing vertex lists in this file's expectations.
bool operator==(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }
// Lets gtest print a vertex as (x, y) when a vertex list comparison fails.
void PrintTo(const TPointD& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace polvex {
namespace {

using Line = std::vector<TPointD>;

// An object to build: its type and the vertices of each part, first part first.
struct Shape {
  int32_t type;
  std::vector<Line> parts;
};

// A one-part polyline, the kind of object that normalisation splits.
Shape Road(Line points) { return {FT_POLYLINE, {std::move(points)}}; }

// A layer of the given objects over the box (0, 0)-(20, 20); each object's
// field "Name" holds "o<index>".
class RoadLayer {
 public:
  explicit RoadLayer(const std::vector<Shape>& shapes) : layer_(nullptr, "roads.tab", counter_) {
    layer_.OpenLay(true);
    // Field 0, which the SetFieldValue call below fills with o0, o1 and so on.
    AddField(layer_, "Name", 1, "", 20, 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
      auto object = std::make_unique<TFeatureM>();
      layer_.InitNewFeature(*object);
      object->type = shapes[i].type;
      for (const Line& line : shapes[i].parts) {
        TPartM part;
        part.points = line;
        // Each part's box and then the object's box are computed from the points, so the layer
        // starts with boxes that match its vertices.
        part.box = GetPartRect(part);
        object->parts.push_back(part);
      }
      object->box = GetRectParts(layer_, object->parts);
      TFeatureM* added = layer_.AppendObject(std::move(object));
      SetFieldValue(layer_, *added, 0, "o" + std::to_string(i));
    }
    // Fixes the layer extent to (0, 0)-(20, 20), the box that grid mode divides.
    layer_.SetLayExtentAdv(0, 0, 20, 20, 0);
  }
  TLayer& layer() { return layer_; }
  const TFeatureM& at(size_t i) const { return *layer_.GetObjList()[i]; }
  size_t size() const { return layer_.GetObjList().size(); }
  // Each object's first part in list order: heads stay where their sources were, and tails follow
  // at the end.
  std::vector<Line> FirstParts() const {
    std::vector<Line> out;
    for (const auto& object : layer_.GetObjList()) out.emplace_back(object->parts[0].points);
    return out;
  }

 private:
  // Declared before layer_ so that, by member order, it is already 0 when layer_ is built with it.
  int32_t counter_ = 0;
  TLayer layer_;
};

// Ten objects, so that the grid has 2 x 2 cells of 10: eight points off the roads.
std::vector<Shape> WithPadding(std::vector<Shape> shapes) {
  while (shapes.size() < 10) shapes.push_back({FT_FONT_SYMBOL, {{{15, 15}}}});
  return shapes;
}

const Line kAcross{{0, 5}, {10, 5}};
const Line kUpAt5{{5, 0}, {5, 10}};
// The same vertices as kUpAt5, given to a text object, which must not be split.
const Line kText{{5, 0}, {5, 10}};
// A closed square that crosses kAcross at x = 2 and x = 8.
const Line kSquare{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};

struct Case {
  const char* name;
  std::vector<Shape> shapes;
  int32_t options;
  double tolerance;
  // Expected return value, and also how many objects the layer must gain.
  int32_t splits;
  std::vector<Line> firstParts;  // every object's first part afterwards, in list order
};

TEST(RoadNormalization, SplitsWhereFirstPartsMeet) {
  // In "crossing in the middles" both roads are cut at (5, 5). The heads stay at indexes 0 and 1
  // and the tails follow in the same order. In the tolerance case the horizontal road breaks at
  // its own vertex 4.9995 and the upright one at (5, 5), so the pieces' ends differ by 0.0005.
  const std::vector<Case> cases = {
      {"crossing in the middles", {Road(kAcross), Road(kUpAt5)}, 0, 0.001, 2,
       {{{0, 5}, {5, 5}}, {{5, 0}, {5, 5}}, {{5, 5}, {10, 5}}, {{5, 5}, {5, 10}}}},
      {"an end on the other's middle", {Road(kAcross), Road({{5, 5}, {5, 10}})}, 0, 0.001, 1,
       {{{0, 5}, {5, 5}}, {{5, 5}, {5, 10}}, {{5, 5}, {10, 5}}}},
      {"end to end", {Road({{0, 5}, {5, 5}}), Road({{5, 5}, {10, 7}})}, 0, 0.001, 0,
       {{{0, 5}, {5, 5}}, {{5, 5}, {10, 7}}}},
      {"a touch within the tolerance of a vertex", {Road({{0, 5}, {4.9995, 5}, {10, 5}}), Road(kUpAt5)}, 0, 0.001, 2,
       {{{0, 5}, {4.9995, 5}}, {{5, 0}, {5, 5}}, {{4.9995, 5}, {10, 5}}, {{5, 5}, {5, 10}}}},
      {"select mode", {Road(kAcross), Road(kUpAt5)}, TRoadNormalization::kSelectOnly, 0.001, 0, {kAcross, kUpAt5}},
      {"texts, areas and second parts are left alone",
       {Road(kAcross), {FT_TEXT, {kText}}, {FT_REGION, {kSquare}}, {FT_POLYLINE, {{{7, 0}, {7, 1}}, {{6, 0}, {6, 10}}}}},
       0, 0.001, 0, {kAcross, kText, kSquare, {{7, 0}, {7, 1}}}},
      {"a multi-part line in its first part", {Road(kAcross), {FT_POLYLINE, {kUpAt5, {{6, 0}, {6, 10}}}}}, 0, 0.001, 2,
       {{{0, 5}, {5, 5}}, {{5, 0}, {5, 5}}, {{5, 5}, {10, 5}}, {{5, 5}, {5, 10}}}},
      {"tolerance 0", {Road({{0, 0}, {10, 3}}), Road({{1, 7}, {9, -2}})}, 0, 0, 2, {}},
      {"other option bits are ignored", {Road(kAcross), Road(kUpAt5)}, 4 | 8 | 32, 0.001, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadLayer layer(c.shapes);
    // Taken before normalisation, for the object count check at the end.
    const std::vector<Line> before = layer.FirstParts();
    EXPECT_EQ(RoadNormalization(layer.layer(), c.options, c.tolerance), c.splits);
    // An empty list means the case checks only the counts.
    if (!c.firstParts.empty()) {
      EXPECT_EQ(layer.FirstParts(), c.firstParts);
    }
    EXPECT_EQ(layer.size(), before.size() + c.splits);
  }
}

TEST(RoadNormalization, TailsCarryTheirSourcesAttributesWithNewIds) {
  RoadLayer layer({Road(kAcross), {FT_POLYLINE, {kUpAt5, {{6, 0}, {6, 10}}}}});
  ASSERT_EQ(RoadNormalization(layer.layer(), 0, 0.001), 2);
  ASSERT_EQ(layer.size(), 4u);
  // Tails 2 and 3 come from sources 0 and 1, appended in source order.
  for (size_t tail : {2u, 3u}) {
    const TFeatureM& source = layer.at(tail - 2);
    const TFeatureM& piece = layer.at(tail);
    EXPECT_EQ(piece.type, FT_POLYLINE);
    // Field values are copied from the source, so a tail's Name is its source's.
    EXPECT_EQ(piece.values, source.values);
    // Ids increase along the list: each tail's id is above the id of the object before it.
    EXPECT_GT(piece.id, layer.at(tail - 1).id);
    EXPECT_EQ(piece.uiId, -1);
    // A tail gets only the split first part, never the source's other parts.
    EXPECT_EQ(piece.partCount(), 1);
  }
  // The head keeps its second part; boxes follow the pieces.
  const TFeatureM& head = layer.at(1);
  EXPECT_EQ(head.partCount(), 2);
  EXPECT_EQ(head.parts[1].points, (Line{{6, 0}, {6, 10}}));
  // The head's first part now ends at (5, 5), while its object box still reaches the second part
  // at x = 6 and y = 10.
  EXPECT_EQ(head.parts[0].box.ymax, 5);
  EXPECT_EQ(head.box.ymax, 10);
  EXPECT_EQ(head.box.xmax, 6);
  EXPECT_EQ(layer.at(3).box.ymin, 5);
  EXPECT_EQ(layer.at(2).box.xmin, 5);
}

TEST(RoadNormalization, HeadKeepsHeightsForItsVertices) {
  RoadLayer layer({Road({{0, 5}, {10, 5}}), Road(kUpAt5)});
  TFeatureM& road = *layer.layer().GetObjList()[0];
  // Triples of x, y and height: 100 at (0, 5) and 200 at (10, 5).
  road.parts[0].vertices3D = {0, 5, 100, 10, 5, 200};
  ASSERT_EQ(RoadNormalization(layer.layer(), 0, 0.001), 2);
  // The head's new end (5, 5) lies halfway along, so its height is 100 + 0.5 × (200 - 100) = 150.
  EXPECT_EQ(layer.at(0).parts[0].vertices3D, (std::vector<double>{0, 5, 100, 5, 5, 150}));
  EXPECT_TRUE(layer.at(2).parts[0].vertices3D.empty());
}

TEST(RoadNormalization, SelectModeSelectsTheRoadsThatWouldBeSplit) {
  RoadLayer layer({Road(kAcross), Road(kUpAt5), Road({{0, 9}, {3, 9}})});
  // Select mode returns 0 and changes no geometry; the roads that would be split are selected
  // instead.
  EXPECT_EQ(RoadNormalization(layer.layer(), TRoadNormalization::kSelectOnly, 0.001), 0);
  const TSelectionList& selected = layer.layer().GetSelObjList();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0], &layer.at(0));
  EXPECT_EQ(selected[1], &layer.at(1));
  // (0, 9)-(3, 9) meets neither road, so it stays unselected.
  EXPECT_EQ(layer.at(2).selected, 0);
}

// Two nearly parallel roads 0.00002 apart, one on each side of the border y = 10
// of the 2 x 2 grid: an end of the lower one lies within the tolerance of the upper one.
TEST(RoadNormalization, NeighbouringGridCellsAreComparedOnlyInAllPairsMode) {
  const std::vector<Shape> shapes =
      WithPadding({Road({{2, 9.99999}, {8, 9.99999}}), Road({{4, 10.00001}, {9, 10.00001}})});
  RoadLayer allPairs(shapes);
  EXPECT_EQ(RoadNormalization(allPairs.layer(), 0, 0.001), 1);
  // The upper road's head ends exactly at the lower road's end (8, 9.99999), which lies 0.00002
  // away, within the 0.001 tolerance.
  EXPECT_EQ(allPairs.at(1).parts[0].points, (Line{{4, 10.00001}, {8, 9.99999}}));
  RoadLayer byGrid(shapes);
  // The two roads lie in different cells, so grid mode never compares them and splits nothing.
  EXPECT_EQ(RoadNormalization(byGrid.layer(), TRoadNormalization::kUseGrid, 0.001), 0);
  EXPECT_EQ(byGrid.size(), shapes.size());
}

// Grid mode finds what all-pairs mode finds when the roads share cells or
// span them, also with roads that the splits themselves add to the grid.
TEST(RoadNormalization, GridModeSplitsLikeAllPairsWithinCells) {
  const std::vector<Shape> shapes = WithPadding({Road({{1, 1}, {9, 9}}), Road({{1, 9}, {9, 1}}), Road({{1, 5}, {19, 5}}),
                                                 Road({{12, 2}, {12, 8}}), Road({{11, 3}, {18, 3}})});
  RoadLayer allPairs(shapes), byGrid(shapes), repeated(shapes);
  const int32_t splits = RoadNormalization(allPairs.layer(), 0, 0.001);
  EXPECT_EQ(splits, 7);  // three roads through (5, 5): 2 + 1; then 2 at (12, 5) and 2 at (12, 3)
  // Grid mode must reach the same count, including splits of roads that earlier splits added to
  // the grid.
  EXPECT_EQ(RoadNormalization(byGrid.layer(), TRoadNormalization::kUseGrid, 0.001), splits);
  EXPECT_EQ(RoadNormalization(repeated.layer(), TRoadNormalization::kUseGrid | TRoadNormalization::kRepeatPair, 0.001),
            splits);
  EXPECT_EQ(byGrid.size(), allPairs.size());
}

TEST(RoadNormalization, EmptyLayer) {
  RoadLayer layer({});
  // An empty layer gives 0 in grid mode and in all-pairs mode alike.
  EXPECT_EQ(RoadNormalization(layer.layer(), TRoadNormalization::kUseGrid, 0.001), 0);
  EXPECT_EQ(RoadNormalization(layer.layer(), 0, 0.001), 0);
}

}  // namespace
}  // namespace polvex
