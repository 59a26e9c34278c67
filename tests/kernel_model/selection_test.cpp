// Hit tests and selection on one layer of a view drawn at one pixel per map
// unit, window row = 1000 - map y.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/model/selection/node_editing.h"
#include "kernel/model/geometry/divide_line.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/selection/select_by_area.h"
#include "kernel/model/selection/select_by_point.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/selection/selection_markers.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"

// Lets EXPECT_EQ compare point vectors by exact coordinates.
static bool operator==(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

namespace polvex {
namespace {

constexpr int32_t kTop = 1000;

// A closed ring of five points: the first point repeated at the end, with vertex 2 at (x1, y1).
std::vector<TPointD> Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

class LayerSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    view = TMapView::CreateOnImage(nullptr, true);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CreateLay(*view, "l", {0, 0, 1000, 1000}, 2, 0, 0, {}), 0);
    layer = view->LayerAt(0);
    // Select flags 1 pick one object per click; SelectFlagsTwoSelectsEveryObjectUnderThePoint
    // switches to 2.
    SetSelectFlags(1);
    view->SetTransform(1.0, 0.0, kTop);
  }
  int32_t Add(int32_t type, const std::vector<TPointD>& points) {
    return CreateObjFromPoints(*layer, points.data(), static_cast<int32_t>(points.size()), type, 0);
  }
  // Index -1 appends a new part, so the first added part becomes part 1; a non-zero hole marks it
  // as a hole.
  void AddPart(int32_t id, const std::vector<TPointD>& points, int32_t hole = 0) {
    SetVertexObjAdv(*layer, id, -1, points.data(), static_cast<int32_t>(points.size()), hole);
  }
  // Reads the view's parameters and writes them back with only SelectFlags changed.
  void SetSelectFlags(uint32_t flags) {
    TMapViewParam p;
    GetMapViewParam(*view, p);
    p.SelectFlags = flags;
    SetMapViewParam(*view, p);
  }
  // Ids in the order the selection list holds them, which is the order they were selected.
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> ids;
    for (const TFeatureM* object : layer->Content().selection) ids.push_back(object->id);
    return ids;
  }
  // Copies the first part's points, so later edits to the object do not change the result.
  std::vector<TPointD> Points(int32_t id) { return std::vector<TPointD>(layer->GetObjById(id)->parts.at(0).points); }

  std::unique_ptr<TMapView> view;
  TLayer* layer = nullptr;
};

TEST_F(LayerSelection, AClickInAHoleMissesButItsEdgeIsRecordedAsASegment) {
  const int32_t id = Add(FT_REGION, Square(0, 0, 100, 100));
  AddPart(id, Square(40, 40, 60, 60), 1);
  EXPECT_EQ(PtInObj(*layer, id, 20, 20), 1);
  // Inside the outer square but inside the hole, so the area test misses.
  EXPECT_EQ(PtInObj(*layer, id, 50, 50), 0);
  EXPECT_EQ(PtInObj(*layer, id, 50, 57.5), 0);
  // 2.5 pixels below the hole's top edge, the segment from (60, 60) to (40, 60).
  EXPECT_EQ(HitTestObj(*layer, *layer->GetObjById(id), 1, 50, 57.5), 1);
  EXPECT_EQ(layer->NodeEdit().editPart, 1);
  EXPECT_EQ(layer->NodeEdit().editVertex, 2);
  EXPECT_EQ(layer->NodeEdit().segmentHit, 1);
  // An unknown id is a miss.
  EXPECT_EQ(PtInObj(*layer, 99, 20, 20), 0);
}

TEST_F(LayerSelection, LinesAreHitWithinTheirPenWidthPlusTwoPixelsAcross) {
  const int32_t id = Add(FT_POLYLINE, {{0, 100}, {100, 100}});
  // Within three pixels across, but no further than two beyond the box.
  EXPECT_EQ(PtInObj(*layer, id, 50, 102), 1);
  EXPECT_EQ(PtInObj(*layer, id, 50, 103), 0);
  // Past its end the segment does not reach, however close.
  EXPECT_EQ(PtInObj(*layer, id, 101, 100), 0);
  // With a tolerance of 5.9, a point 7 units off the line is still a hit, and one 8 units off is
  // not.
  EXPECT_EQ(TestPointOnNearLine(*layer, id, 5.9, 50, 107), 1);
  EXPECT_EQ(TestPointOnNearLine(*layer, id, 5.9, 50, 108), 0);
}

TEST_F(LayerSelection, ThePointOverARegionWinsOnlyWithTheSmallObjectPreference) {
  const int32_t point = Add(FT_SYMBOL, {{50, 50}});
  const int32_t region = Add(FT_REGION, Square(0, 0, 100, 100));
  // drawByClass 1 is the small-object preference: the symbol over the region is chosen, by both
  // the window-coordinate select and the map-coordinate find.
  ASSERT_EQ(layer->Param().drawByClass, 1);
  EXPECT_EQ(SelObjByPt(*layer, 50, kTop - 50, 0, 0), 1);
  EXPECT_EQ(Selected(), std::vector<int32_t>{point});
  EXPECT_EQ(FindObjByPt(*layer, 50, 50), point);

  // Without the preference, the region, added later, wins at the same point; a point over nothing
  // finds -1.
  layer->Param().drawByClass = 0;
  EXPECT_EQ(SelObjByPt(*layer, 50, kTop - 50, 0, 0), 1);
  EXPECT_EQ(Selected(), std::vector<int32_t>{region});
  EXPECT_EQ(FindObjByPt(*layer, 50, 50), region);
  EXPECT_EQ(FindObjByPt(*layer, 500, 500), -1);
}

// In the label-edit state only labels are hit: a line is found on its label,
// far from its geometry, and a click inside a region's area finds nothing.
TEST_F(LayerSelection, InTheLabelEditStateClicksFindObjectsByTheirLabels) {
  const int32_t line = Add(FT_POLYLINE, {{0, 100}, {100, 100}});
  const int32_t region = Add(FT_REGION, Square(0, 0, 100, 100));
  // Moving the label 400 units along x puts its anchor far from the line's geometry, at x > 300.
  layer->GetObjById(line)->EditExtras().labelDx = 400;
  double labelX = 0, labelY = 0;
  GetLabelAnchor(*layer, *layer->GetObjById(line), labelX, labelY);
  ASSERT_GT(labelX, 300);
  struct Case {
    int32_t labelEdit, prefer;
    double x, y;
    int32_t found;
  };
  const Case cases[] = {{0, 0, 20, 20, region}, {0, 1, 20, 20, region}, {0, 1, 50, 101, line},
                        {0, 0, labelX, labelY, -1}, {1, 0, 20, 20, -1},    {1, 1, 50, 101, -1},
                        {1, 0, labelX, labelY, line}, {1, 1, labelX, labelY, line}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "label edit " << c.labelEdit << ", preference " << c.prefer << " at ("
                                    << c.x << ", " << c.y << ")");
    layer->NodeEdit().labelEdit = c.labelEdit;
    layer->Param().drawByClass = c.prefer;
    EXPECT_EQ(FindObjByPt(*layer, c.x, c.y), c.found);
    // SelObjByPt takes window coordinates, hence kTop - y; it returns 1 exactly when an object is
    // found, and selects only that object.
    EXPECT_EQ(SelObjByPt(*layer, static_cast<int32_t>(c.x), static_cast<int32_t>(kTop - c.y), 0, 0), c.found >= 0);
    EXPECT_EQ(Selected(), c.found >= 0 ? std::vector<int32_t>{c.found} : std::vector<int32_t>{});
  }
}

TEST_F(LayerSelection, NextClicksStepDownThroughStackedRegionsAndWrap) {
  const int32_t a = Add(FT_REGION, Square(0, 0, 100, 100));
  const int32_t b = Add(FT_REGION, Square(10, 10, 90, 90));
  const int32_t c = Add(FT_REGION, Square(20, 20, 80, 80));
  std::vector<int32_t> steps;
  for (int i = 0; i < 4; ++i) {
    // The third argument steps on from the current selection: c (the top one) first, then b, then
    // a, and back to c.
    ASSERT_EQ(SelObjByPt(*layer, 50, kTop - 50, 1, 0), 1);
    ASSERT_EQ(layer->Content().selection.size(), 1u);
    steps.push_back(layer->Content().selection.front()->id);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{c, b, a, c}));
  EXPECT_EQ(FindSelObjByPt(*layer, 50, kTop - 50), 2);
  // Unselects the objects under the point, emptying the selection.
  UnselObjsByPt(*layer, 50, kTop - 50);
  EXPECT_TRUE(layer->Content().selection.empty());
}

TEST_F(LayerSelection, SelectFlagsTwoSelectsEveryObjectUnderThePoint) {
  const int32_t a = Add(FT_REGION, Square(0, 0, 100, 100));
  const int32_t b = Add(FT_SYMBOL, {{50, 50}});
  const int32_t c = Add(FT_REGION, Square(20, 20, 80, 80));
  Add(FT_REGION, Square(200, 200, 300, 300));
  SetSelectFlags(2);
  // The transform is set again after the view parameters are written, in the same order as SetUp.
  view->SetTransform(1.0, 0.0, kTop);
  EXPECT_EQ(SelObjByPt(*layer, 50, kTop - 50, 0, 0), 1);
  // Every object under the point is selected, the latest added first; the far square is left out.
  EXPECT_EQ(Selected(), (std::vector<int32_t>{c, b, a}));
}

TEST_F(LayerSelection, ClickSelectionNeedsTheLayersClickBit) {
  Add(FT_REGION, Square(0, 0, 100, 100));
  // With interaction 2, click selection fails and finds nothing; with interaction 1, dragging
  // fails (the end of the next test).
  layer->Param().interaction = 2;
  EXPECT_EQ(SelObjByPt(*layer, 50, kTop - 50, 0, 0), 0);
  EXPECT_EQ(FindSelObjByPt(*layer, 50, kTop - 50), -1);
  EXPECT_TRUE(layer->Content().selection.empty());
}

TEST_F(LayerSelection, ARubberRectangleSelectsWhatItCoversMoreThanAFifthOf) {
  const int32_t square = Add(FT_REGION, Square(0, 0, 100, 100));
  const int32_t flat = Add(FT_POLYLINE, {{200, 50}, {300, 50}});
  struct Case {
    TRectI window;
    std::vector<int32_t> selected;
  };
  const Case cases[] = {
      {{0, kTop - 100, 20, kTop}, {}},        // exactly 20% of the square
      {{0, kTop - 100, 21, kTop}, {square}},  // 21%
      {{250, kTop - 60, 260, kTop - 40}, {flat}},  // a box of no area only has to be touched
      {{0, kTop - 70, 260, kTop - 40}, {square, flat}},
  };
  for (const Case& c : cases) {
    view->Mouse().rubberRect = c.window;
    // Each call replaces the selection, as the cases show: the covered objects only.
    SelObjByDragRect(*layer, 0);
    EXPECT_EQ(Selected(), c.selected) << c.window.right;
  }
  layer->Param().interaction = 1;
  EXPECT_EQ(SelObjByDragRect(*layer, 1), 0);
}

TEST_F(LayerSelection, BoxesAndStrictRectanglesSelectByBoxOrByGeometry) {
  // An L-shaped line whose box covers the rectangle while its geometry does not.
  const int32_t bent = Add(FT_POLYLINE, {{0, 0}, {100, 0}, {100, 100}});
  const TRectD corner{10, 60, 40, 90};
  // Selecting by box picks the bent line, because its box holds the rectangle.
  EXPECT_EQ(SelFeaByRect(*layer, 0, corner), 1);
  EXPECT_EQ(Selected(), std::vector<int32_t>{bent});
  EXPECT_EQ(SelObjByRectStrict(*layer, 0, corner), 1);  // only the clearing
  EXPECT_TRUE(Selected().empty());
  // This rectangle crosses the line's vertical segment at x = 100, so the strict, geometry-based
  // test selects it.
  EXPECT_EQ(SelObjByRectStrict(*layer, 1, {90, 40, 110, 60}), 1);
  EXPECT_EQ(Selected(), std::vector<int32_t>{bent});
}

TEST_F(LayerSelection, APolygonSelectsATwoPartLineOnceAndLeavesTheCallersPointsAlone) {
  const int32_t line = Add(FT_POLYLINE, {{0, 50}, {100, 50}});
  AddPart(line, {{0, 70}, {100, 70}});
  const int32_t away = Add(FT_REGION, Square(500, 500, 600, 600));
  // The polygon is left unclosed; the memcmp checks that selecting leaves the caller's points
  // unchanged.
  TPointD polygon[] = {{40, 0}, {60, 0}, {60, 100}, {40, 100}, {40, 1}};
  TPointD before[5];
  std::memcpy(before, polygon, sizeof polygon);

  // The two-part line is selected once, and the far square is not.
  EXPECT_EQ(SelObjByPolygon(*layer, polygon, 5, 0), 1);
  EXPECT_EQ(Selected(), std::vector<int32_t>{line});
  EXPECT_EQ(std::memcmp(before, polygon, sizeof polygon), 0);

  layer->ClearSelection();
  EXPECT_EQ(SelObjByPolygon(*layer, polygon, 5, 1), 1);
  EXPECT_EQ(Selected(), std::vector<int32_t>{line});

  SetSelectObj(*layer, away, 1);
  // A zero point count or a null array returns 0 and leaves the selection alone.
  EXPECT_EQ(SelObjByPolygon(*layer, polygon, 0, 0), 0);
  EXPECT_EQ(SelObjByPolygon(*layer, nullptr, 5, 0), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{line, away}));
}

TEST_F(LayerSelection, MarkersAreHitSevenPixelsWideAroundTheirNode) {
  const int32_t line = Add(FT_POLYLINE, {{100, 500}, {200, 500}});
  SetSelectObj(*layer, line, 1);
  int32_t node = -1;
  // Three pixels from the node at (100, 500) is a hit, and four (104) is a miss; so is 3 pixels
  // off node (200, 500).
  EXPECT_EQ(HitSelMarker(*layer, 97, kTop - 500, node), 1);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(HitSelMarker(*layer, 104, kTop - 500, node), 0);
  EXPECT_EQ(HitSelMarker(*layer, 203, kTop - 503, node), 1);

  // The node-edited object's nodes set the edit position.
  const int32_t bent = Add(FT_POLYLINE, {{300, 300}, {400, 300}, {400, 400}});
  ASSERT_EQ(SetEditNodeMode(*layer, bent, 1), 1);
  // Near the vertex (400, 300) of the node-edited line, the hit reports node 1 and sets the edit
  // position to part 0, vertex 1.
  EXPECT_EQ(HitSelMarker(*layer, 401, kTop - 302, node), 1);
  EXPECT_EQ(node, 1);
  EXPECT_EQ(layer->NodeEdit().editPart, 0);
  EXPECT_EQ(layer->NodeEdit().editVertex, 1);
}

TEST_F(LayerSelection, DivideLineCutsAtThePointsOnTheLine) {
  const int32_t line = Add(FT_POLYLINE, {{0, 0}, {10, 0}, {10, 10}});
  struct Case {
    std::vector<TPointD> cuts;
    std::vector<std::vector<TPointD>> pieces;
  };
  // The cuts: one mid-segment; one on a vertex; two given out of order and split in line order
  // into three pieces; points off the line give no pieces, yet the call still returns 1.
  const Case cases[] = {
      {{{10, 5}}, {{{0, 0}, {10, 0}, {10, 5}}, {{10, 5}, {10, 10}}}},
      {{{10, 0}}, {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}},
      {{{8, 0}, {2, 0}}, {{{0, 0}, {2, 0}}, {{2, 0}, {8, 0}}, {{8, 0}, {10, 0}, {10, 10}}}},
      {{{5, 5}, {20, 0}}, {}},
  };
  for (const Case& c : cases) {
    int32_t count = -1;
    // Room for up to four piece ids; the cases make at most three.
    int32_t ids[4] = {-1, -1, -1, -1};
    ASSERT_EQ(DivideLine(*layer, line, static_cast<int32_t>(c.cuts.size()), c.cuts.data(), count, ids), 1);
    ASSERT_EQ(count, static_cast<int32_t>(c.pieces.size()));
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(layer->GetObjById(ids[i])->type, FT_POLYLINE);
      EXPECT_EQ(Points(ids[i]), c.pieces[i]) << i;
    }
  }
  // The original line keeps its three points after every cut.
  EXPECT_EQ(Points(line).size(), 3u);
  int32_t count = -1;
  const TPointD cut{10, 5};
  // An unknown id, or a line with two parts, is refused with 0.
  EXPECT_EQ(DivideLine(*layer, 999, 1, &cut, count, nullptr), 0);
  AddPart(line, {{0, 20}, {10, 20}});
  EXPECT_EQ(DivideLine(*layer, line, 1, &cut, count, nullptr), 0);
}

TEST_F(LayerSelection, TheSelectionExtentCountsAPointAsItsVertex) {
  const int32_t point = Add(FT_SYMBOL, {{30, 40}});
  const int32_t square = Add(FT_REGION, Square(0, 0, 10, 10));
  TRectD box{1, 2, 3, 4};
  // With nothing selected, the extent is not found.
  EXPECT_EQ(GetSelExtent(*layer, box), 0);
  SetSelectObj(*layer, point, 1);
  ASSERT_EQ(GetSelExtent(*layer, box), 1);
  // A single point gives a box of zero size at its vertex.
  EXPECT_EQ(box.xmin, 30);
  EXPECT_EQ(box.xmax, 30);
  EXPECT_EQ(box.ymin, 40);
  EXPECT_EQ(box.ymax, 40);
  SetSelectObj(*layer, square, 1);
  // Adding the square widens the box to cover both: xmin from the square, ymax from the point.
  ASSERT_EQ(GetSelExtent(*layer, box), 1);
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.ymax, 40);
}

TEST_F(LayerSelection, SelectionStateKeepsFlagsListAndNodeEditingTogether) {
  const int32_t a = Add(FT_REGION, Square(0, 0, 10, 10));
  const int32_t b = Add(FT_POLYLINE, {{0, 0}, {5, 5}});
  EXPECT_EQ(SetSelectObj(*layer, 42, 1), 0);
  EXPECT_EQ(SetSelectObj(*layer, b, 1), 1);
  EXPECT_EQ(SetSelectObj(*layer, a, 1), 1);
  // Selecting an object that is already selected keeps one entry, in its first place.
  EXPECT_EQ(SetSelectObj(*layer, a, 1), 1);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{b, a}));
  EXPECT_EQ(IsSelectObj(*layer, a), 1);
  EXPECT_EQ(IsSelectObj(*layer, 42), 0);
  ASSERT_EQ(SetEditNodeMode(*layer, b, 1), 1);
  // Unselecting the node-edited object also ends node editing.
  SetSelectObj(*layer, b, 0);
  EXPECT_EQ(layer->NodeEdit().editObj, nullptr);
  EXPECT_EQ(ToggleSelObj(*layer, *layer->GetObjById(b), 1), 1);
  // A second toggle unselects again; both calls return 1.
  EXPECT_EQ(ToggleSelObj(*layer, *layer->GetObjById(b), 1), 1);
  EXPECT_EQ(IsSelectObj(*layer, b), 0);
  SetSelectObj(*layer, a, 1);
  // Returns 1 when something was cleared, and 0 when the selection was already empty.
  EXPECT_EQ(layer->ClearSelection(), 1);
  EXPECT_EQ(layer->ClearSelection(), 0);
  EXPECT_EQ(IsSelectObj(*layer, a), 0);
}

}  // namespace
}  // namespace polvex
