// The search index of object types, visibility and boxes: after every kind of
// edit it is dropped or still what the objects give, so a click or an area
// selection finds what a search over the objects themselves finds.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernel/layerfiles/wkb_objects.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/layer.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/model/selection/select_by_area.h"
#include "kernel/model/selection/select_by_point.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_grouping.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/model/thematic/scale_thematic.h"
#include "kernel/model/selection/selection_transform.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_operations.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"

namespace polvex {
namespace {

constexpr int32_t kTop = 1000;
constexpr TPointD kFarAway = {990, 990};

std::vector<TPointD> Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// One layer at one pixel per map unit: squares A (0..100) and B (200..300)
// side by side, a triangle T above them and a line L across at y = 500. The
// later object wins a click (no small-object preference).
struct Scene {
  Scene() {
    view = TMapView::CreateOnImage(nullptr, true);
    CreateLay(*view, "l", {0, 0, 1000, 1000}, 2, 0, 0, {});
    layer = view->LayerAt(0);
    view->SetTransform(1.0, 0.0, kTop);
    layer->Param().drawByClass = 0;
    a = Add(FT_REGION, Square(0, 0, 100, 100));
    b = Add(FT_REGION, Square(200, 0, 300, 100));
    t = Add(FT_REGION, {{0, 200}, {100, 200}, {50, 300}, {0, 200}});
    l = Add(FT_POLYLINE, {{0, 500}, {300, 500}});
  }
  int32_t Add(int32_t type, const std::vector<TPointD>& points) {
    return CreateObjFromPoints(*layer, points.data(), static_cast<int32_t>(points.size()), type, 0);
  }
  void Select(std::initializer_list<int32_t> ids) {
    layer->ClearSelection();
    for (int32_t id : ids) layer->MarkObjSelected(*layer->GetObjById(id), 1);
  }
  // Searches that miss walk every object, until the layer keeps its index.
  bool WarmIndex() {
    for (int i = 0; i < 3 && !layer->HitIndex().hitIndexCurrent; ++i) FindObjByPt(*layer, kFarAway.x, kFarAway.y);
    return layer->HitIndex().hitIndexCurrent;
  }

  std::unique_ptr<TMapView> view;
  TLayer* layer = nullptr;
  int32_t a = -1, b = -1, t = -1, l = -1;
  int32_t extra = -1;  // an object a case adds before the index is made
};

// Each edit runs while the index is current; afterwards the index is dropped or
// equal to a fresh one, and the probe point finds the edit's result both at
// once and through an index made anew.
TEST(HitIndex, EveryKindOfEditLeavesClicksFindingWhatTheObjectsHold) {
  struct Case {
    std::string edit;
    std::function<void(Scene&)> before;  // made before the index is
    std::function<int32_t(Scene&)> run;  // the edit; the object expected at the probe
    TPointD probe;
  };
  const auto none = [](Scene&) {};
  const Case cases[] = {
      {"add a region over A", none, [](Scene& s) { return s.Add(FT_REGION, Square(40, 40, 60, 60)); }, {50, 50}},
      {"delete A", none,
       [](Scene& s) {
         s.layer->DeleteObj(s.a);
         return -1;
       },
       {50, 50}},
      {"restore the deleted A",
       [](Scene& s) {
         s.layer->Param().keepDeleted = 1;
         s.layer->DeleteObj(s.a);
       },
       [](Scene& s) { return s.layer->RestoreDelObj(1); }, {50, 50}},
      {"take A out to another layer", none,
       [](Scene& s) {
         s.layer->ExtractObj(s.a);
         return -1;
       },
       {50, 50}},
      {"delete the selection", [](Scene& s) { s.Select({s.a, s.b}); },
       [](Scene& s) {
         s.layer->DeleteSelObjs(0);
         return -1;
       },
       {250, 50}},
      {"shift A", none,
       [](Scene& s) {
         ShiftObj(*s.layer, s.a, 500, 500);
         return s.a;
       },
       {550, 550}},
      {"move the selection", [](Scene& s) { s.Select({s.b}); },
       [](Scene& s) {
         MoveSelection(*s.layer, 0, 600);
         return s.b;
       },
       {250, 650}},
      {"give B new points", none,
       [](Scene& s) {
         const auto ring = Square(400, 400, 480, 480);
         SetVertexObj(*s.layer, s.b, 0, ring.data(), static_cast<int32_t>(ring.size()));
         return s.b;
       },
       {450, 450}},
      {"drag a node of A upwards", [](Scene& s) { SetEditNodeMode(*s.layer, s.a, 1); },
       [](Scene& s) {
         s.layer->NodeEdit().editVertex = 2;  // (100, 100)
         MoveNode(*s.layer, {100, 400});
         return s.a;
       },
       {90, 350}},
      {"insert a node into the line", [](Scene& s) { SetEditNodeMode(*s.layer, s.l, 1); },
       [](Scene& s) {
         InsertNode(*s.layer, 150, 800);
         return s.l;
       },
       {150, 800}},
      {"delete a node of T, leaving a line", [](Scene& s) { SetEditNodeMode(*s.layer, s.t, 1); },
       [](Scene& s) {
         s.layer->NodeEdit().editVertex = 2;  // (50, 300)
         DeleteNode(*s.layer, false);
         return -1;  // inside what was the triangle
       },
       {50, 230}},
      {"hide A", none,
       [](Scene& s) {
         s.layer->SetVisibleObj(s.a, 0);
         return -1;
       },
       {50, 50}},
      {"show the hidden A", [](Scene& s) { s.layer->SetVisibleObj(s.a, 0); },
       [](Scene& s) {
         s.layer->SetVisibleObj(s.a, 1);
         return s.a;
       },
       {50, 50}},
      {"leave the scale ranges", [](Scene& s) { InitScaleThematic(*s.layer, 1, 1); },
       [](Scene& s) {
         ApplyScaleRange(*s.layer, -1);
         return -1;
       },
       {50, 50}},
      {"enter a scale range A has no style for",
       [](Scene& s) {
         InitScaleThematic(*s.layer, 1, 1);
         AddScaleRange(*s.layer, 0, 1e9);
       },
       [](Scene& s) {
         ApplyScaleRange(*s.layer, 0);
         return -1;
       },
       {50, 50}},
      {"return to own styles after leaving the ranges",
       [](Scene& s) {
         InitScaleThematic(*s.layer, 1, 1);
         ApplyScaleRange(*s.layer, -1);
       },
       [](Scene& s) {
         ResetObjDrawStyles(*s.layer);
         return s.a;
       },
       {50, 50}},
      {"group A and B", [](Scene& s) { s.Select({s.a, s.b}); },
       [](Scene& s) {
         GroupSelObjs(*s.layer, 1);
         return s.a;
       },
       {250, 50}},
      {"ungroup A's second part", [](Scene& s) { SetVertexObjAdv(*s.layer, s.a, -1, Square(0, 700, 100, 800).data(), 5, 0); },
       [](Scene& s) {
         UnGroupObj(*s.layer, s.a);
         return s.l + 1;
       },
       {50, 750}},
      {"give the point a symbol of another kind", [](Scene& s) { s.extra = s.Add(FT_SYMBOL, {{700, 700}}); },
       [](Scene& s) {
         EXPECT_EQ(s.layer->GetObjById(s.extra)->type, FT_FONT_SYMBOL);
         EXPECT_TRUE(SetSymbolObj(*s.layer, s.extra, {kMapInfoSymbolSetName, 0, 35, 12, 0}, 0));
         EXPECT_EQ(s.layer->GetObjById(s.extra)->type, FT_SYMBOL);
         return s.extra;
       },
       {700, 700}},
      {"replace an ellipse by a polygon read from WKB",
       [](Scene& s) { s.extra = CreateEllipseObj(*s.layer, 600, 600, 700, 700, 36); },
       [](Scene& s) {
         const WkbGeometry square{kWkbPolygon, {{Square(600, 600, 800, 800), 0}}, 5};
         EXPECT_EQ(UpdateObjFromWkb(*s.layer, s.extra, square), s.extra);
         return s.extra;
       },
       {750, 750}},
      {"scale every object", none,
       [](Scene& s) {
         ScaleObjects(*s.layer, 2, 2);
         return s.a;
       },
       {150, 150}},
      {"empty the layer", none,
       [](Scene& s) {
         s.layer->ClearObjs();
         return -1;
       },
       {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    Scene s;
    c.before(s);
    ASSERT_TRUE(s.WarmIndex());
    const int32_t expected = c.run(s);
    EXPECT_TRUE(HitIndexMatchesObjects(*s.layer));
    EXPECT_EQ(FindObjByPt(*s.layer, c.probe.x, c.probe.y), expected);
    if (!s.layer->Content().objects.empty()) {
      ASSERT_TRUE(s.WarmIndex());
      EXPECT_EQ(FindObjByPt(*s.layer, c.probe.x, c.probe.y), expected);
    }
  }
}

// Clicks read the index four objects at a time, in either walking direction
// and from any start: over a layer of 53 stacked regions, lines and symbols,
// some hidden, every probe finds (and every run of next clicks steps through)
// what a walk over the objects themselves finds, with and without the
// small-object preference and in the label-edit state.
TEST(HitIndex, ClicksFindWhatTheWalkOverTheObjectsFinds) {
  Scene s;
  s.layer->ClearObjs();
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> at(0, 200), size(5, 60);
  for (int i = 0; i < 53; ++i) {
    const double x = at(rng), y = at(rng), d = size(rng);
    const int32_t id = i % 5 == 4   ? s.Add(FT_SYMBOL, {{x, y}})
                       : i % 3 == 0 ? s.Add(FT_POLYLINE, {{x, y}, {x + d, y + d / 2}, {x + d / 3, y + d}})
                                    : s.Add(FT_REGION, Square(x, y, x + d, y + d));
    ASSERT_GE(id, 0);
    if (i % 7 == 3) s.layer->SetVisibleObj(id, 0);
  }
  std::vector<TPointD> probes;
  for (double x = 2; x < 260; x += 11)
    for (double y = 3; y < 260; y += 13) probes.push_back({x, y});
  for (const auto& object : s.layer->Content().objects) {  // where the label-edit state hits
    TPointD label;
    GetLabelAnchor(*s.layer, *object, label.x, label.y);
    probes.push_back(label);
  }
  for (const int32_t labelEdit : {0, 1})
    for (const int32_t prefer : {0, 1})
      for (const int32_t reverse : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "label edit " << labelEdit << ", preference " << prefer << ", reverse "
                                        << reverse);
        s.layer->NodeEdit().labelEdit = labelEdit;
        s.layer->Param().drawByClass = prefer;
        s.layer->Param().reverseOrder = reverse;
        // The ids met by a click and four next clicks at the probe.
        auto clicks = [&s](TPointD p, bool indexed) {
          std::vector<int32_t> found;
          const int32_t x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(kTop - p.y);
          for (int next = 0; next < 5; ++next) {
            if (indexed) EXPECT_TRUE(s.WarmIndex());
            else NoteObjectsChanged(*s.layer);
            SelObjByPt(*s.layer, x, y, next > 0, 0);
            found.push_back(s.layer->Content().selection.empty() ? -1 : s.layer->Content().selection.front()->id);
          }
          s.layer->ClearSelection();
          return found;
        };
        int hits = 0;
        for (const TPointD& p : probes) {
          NoteObjectsChanged(*s.layer);
          const int32_t walked = FindObjByPt(*s.layer, p.x, p.y);
          ASSERT_TRUE(s.WarmIndex());
          EXPECT_EQ(FindObjByPt(*s.layer, p.x, p.y), walked) << p.x << ", " << p.y;
          EXPECT_EQ(clicks(p, true), clicks(p, false)) << p.x << ", " << p.y;
          hits += walked >= 0;
        }
        EXPECT_GT(hits, labelEdit ? 10 : static_cast<int>(probes.size()) / 3);
      }
}

// The check is not vacuous: a box changed behind the layer's back shows, and an
// object list that changed unnoted is never searched through the old index.
TEST(HitIndex, ChangesThatWereNotNotedAreCaughtOrNeverTrusted) {
  Scene s;
  ASSERT_TRUE(s.WarmIndex());
  TFeatureM& a = *s.layer->GetObjById(s.a);
  a.box.xmax += 1;
  EXPECT_FALSE(HitIndexMatchesObjects(*s.layer));
  NoteObjectsChanged(*s.layer);
  EXPECT_TRUE(HitIndexMatchesObjects(*s.layer));

  ASSERT_TRUE(s.WarmIndex());
  auto extra = std::make_unique<TFeatureM>(*s.layer->GetObjById(s.b));
  extra->id = s.l + 1;
  s.layer->Content().objects.push_back(std::move(extra));
  EXPECT_EQ(FindObjByPt(*s.layer, 250, 50), s.l + 1);
}

// The index keeps boxes as floats rounded outwards: far from the origin and
// zoomed in, where a float step is far wider than the search's slack, a
// picture is still hit on its exact edges and missed just outside them, and a
// flat line (there and where its box is floats) up to the two pixels its box
// is widened by and not beyond.
TEST(HitIndex, BoxesThatAreNoFloatsAreStillHitOnTheirEdges) {
  Scene s;
  s.layer->ClearObjs();
  s.view->SetTransform(1000.0, 5000000.0, 5000020.0);
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const TRectD box = {5000000.3, 5000000.3, 5000010.7, 5000010.7};
  const int32_t id = CreatePictureObj(*s.layer, picture, box);
  ASSERT_GE(id, 0);
  ASSERT_NE(static_cast<double>(static_cast<float>(box.xmin)), box.xmin);
  const double lineY = 5000015.1, slack = 2.0 / 1000.0;
  const int32_t line = s.Add(FT_POLYLINE, {{box.xmin, lineY}, {box.xmax, lineY}});
  ASSERT_GE(line, 0);
  ASSERT_NE(static_cast<double>(static_cast<float>(lineY)), lineY);
  const double nearY = 100.0;
  const int32_t nearLine = s.Add(FT_POLYLINE, {{0, nearY}, {10, nearY}});
  for (int i = 0; i < 3 && !s.layer->HitIndex().hitIndexCurrent; ++i) FindObjByPt(*s.layer, 0, 0);
  ASSERT_TRUE(s.layer->HitIndex().hitIndexCurrent);
  struct Probe {
    double x, y;
    int32_t found;
  };
  const Probe probes[] = {{box.xmin, box.ymin, id},        {box.xmax, box.ymax, id},
                          {box.xmin, box.ymax, id},        {box.xmax, box.ymin, id},
                          {box.xmin - 1e-6, box.ymin, -1}, {box.xmax, box.ymax + 1e-6, -1},
                          {box.xmin + 5, lineY + slack, line}, {box.xmin + 5, lineY - slack, line},
                          {box.xmin + 5, lineY + slack + 1e-6, -1}, {box.xmax + slack, lineY, -1},
                          {5, nearY + slack, nearLine}, {5, nearY - slack, nearLine},
                          {5, nearY + slack + 1e-6, -1}};
  for (const Probe& p : probes) EXPECT_EQ(FindObjByPt(*s.layer, p.x, p.y), p.found) << p.x << ", " << p.y;
}

// Area selections read the index where it is current and the objects where it
// is not, with the same result: hidden objects skipped only by the share rule,
// and boxes far from the origin (no floats) taken on their exact edges and
// missed a hair beyond them, where their float boxes still meet the area.
TEST(HitIndex, AreaSelectionsTakeTheSameObjectsWithAndWithoutTheIndex) {
  constexpr double x0 = 5000000.3, y0 = 5000000.3, lineY = 5000005.1, hair = 1e-6;
  ASSERT_NE(static_cast<double>(static_cast<float>(lineY)), lineY);
  struct FarScene : Scene {
    FarScene() {
      layer->ClearObjs();
      square = Add(FT_REGION, Square(x0, y0, x0 + 10.4, y0 + 10.4));
      hidden = Add(FT_REGION, Square(x0 + 2, y0 + 2, x0 + 4, y0 + 4));
      line = Add(FT_POLYLINE, {{x0 + 20, lineY}, {x0 + 30, lineY}});
      layer->SetVisibleObj(hidden, 0);
    }
    std::vector<int32_t> Selected() const {
      std::vector<int32_t> ids;
      for (const TFeatureM* object : layer->Content().selection) ids.push_back(object->id);
      return ids;
    }
    int32_t square = -1, hidden = -1, line = -1;
  };
  using Select = int (*)(TLayer&, int, const TRectD&);
  const double right = x0 + 10.4;
  struct Expectation {
    const char* what;
    Select select;
    TRectD area;
    std::vector<int32_t> (*ids)(const FarScene&);
  };
  const Expectation expectations[] = {
      {"share rule over the square and the hidden one", SelObjByRect, {x0 - 1, y0 - 1, x0 + 11, y0 + 11},
       [](const FarScene& s) { return std::vector<int32_t>{s.square}; }},
      {"boxes over the square and the hidden one", SelFeaByRect, {x0 - 1, y0 - 1, x0 + 11, y0 + 11},
       [](const FarScene& s) { return std::vector<int32_t>{s.square, s.hidden}; }},
      {"boxes touching the square's right edge", SelFeaByRect, {right, y0, right + 5, y0 + 5},
       [](const FarScene& s) { return std::vector<int32_t>{s.square}; }},
      {"boxes a hair right of the square", SelFeaByRect, {right + hair, y0, right + 5, y0 + 5},
       [](const FarScene&) { return std::vector<int32_t>{}; }},
      {"share rule touching the flat line", SelObjByRect, {x0 + 25, lineY, x0 + 26, lineY + 1},
       [](const FarScene& s) { return std::vector<int32_t>{s.line}; }},
      {"share rule a hair above the flat line", SelObjByRect, {x0 + 25, lineY + hair, x0 + 26, lineY + 1},
       [](const FarScene&) { return std::vector<int32_t>{}; }},
      {"strict rectangle inside the hidden one", SelObjByRectStrict, {x0 + 2.5, y0 + 2.5, x0 + 3, y0 + 3},
       [](const FarScene& s) { return std::vector<int32_t>{s.square, s.hidden}; }},
  };
  for (const Expectation& e : expectations) {
    SCOPED_TRACE(e.what);
    FarScene s;
    ASSERT_FALSE(s.layer->HitIndex().hitIndexCurrent);
    e.select(*s.layer, 0, e.area);
    EXPECT_EQ(s.Selected(), e.ids(s)) << "without the index";
    ASSERT_TRUE(s.WarmIndex());
    e.select(*s.layer, 0, e.area);
    EXPECT_EQ(s.Selected(), e.ids(s)) << "through the index";
  }
}

}  // namespace
}  // namespace polvex
