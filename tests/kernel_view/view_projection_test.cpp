// The view's map projection: what GetProj reports after each way of setting
// it, the refusals, the best zone for the layers, the drop with the last
// layer, and map points in geographic coordinates.
#include "kernel/model/layer.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/view_projection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using polvex::TLayer;
using polvex::TMapView;

// Radians in a degree: MapToGeo answers in radians, so an expected longitude of 93 degrees is
// checked as 93 * kDeg.
constexpr double kDeg = 0.017453292519943295;

// The three values GetProj writes, kept together so one comparison checks kind, zone and units at
// once; the defaulted equality fails on any one of them differing.
struct Reported {
  int32_t kind = -1, zone = -1, units = -1;
  bool operator==(const Reported&) const = default;
};

Reported Report(const TMapView& view) {
  Reported r;
  polvex::GetProj(view, r.kind, r.zone, r.units);
  return r;
}

// Each test and each case gets its own view on an image, so no projection set by one step carries
// into the next.
std::unique_ptr<TMapView> View() { return TMapView::CreateOnImage(nullptr, false); }

// A layer of one line between two points, in the given kind, zone and units.
TLayer& LineLayer(TMapView& view, int32_t kind, int32_t zone, int32_t units, double x0, double y0, double x1,
                  double y1) {
  // CreateLay gives back an id, not a position; GetLayIndexById turns it into the index LayerAt
  // needs.
  const int32_t id = polvex::CreateLay(view, "line", {}, kind, zone, units, {});
  TLayer& layer = *view.LayerAt(view.GetLayIndexById(id));
  auto object = std::make_unique<polvex::TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = polvex::FT_POLYLINE;
  polvex::TPartM part;
  part.points = {{x0, y0}, {x1, y1}};
  part.box = {x0, y0, x1, y1};
  object->parts.push_back(part);
  object->box = part.box;
  layer.AppendObject(std::move(object));
  // The part box, object box and layer extent all take the two end points, so the layer's extent
  // is exactly the line's box.
  layer.SetLayExtent(x0, y0, x1, y1);
  return layer;
}

struct ProjectionCase {
  std::string name;
  // Case steps with no single result to check return -1, and their expected result is -1 too.
  std::function<int(TMapView&)> act;  // the result of the step under test, or -1
  int result;
  Reported expected;
};

TEST(ViewProjection, WhatGetProjReportsAfterEachStep) {
  const ProjectionCase cases[] = {
      {"fresh view", [](TMapView&) { return -1; }, -1, {0, -1, -1}},
      {"Gauss-Krueger zone", [](TMapView& v) { return polvex::SetProj(v, 3, 16, 7); }, 1, {3, 16, 7}},
      {"geographic", [](TMapView& v) { return polvex::SetProj(v, 5, 0, 13); }, 1, {5, -1, 13}},
      {"plain on an earth view",
       [](TMapView& v) {
         polvex::SetProj(v, 3, 16, 7);
         // Plain coordinates are refused with 0 on a view already in zone 16, which keeps
         // reporting {3, 16, 7}.
         return polvex::SetProj(v, 2, 0, 7);
       },
       0, {3, 16, 7}},
      {"unknown kind",
       [](TMapView& v) {
         polvex::SetProj(v, 3, 16, 7);
         return polvex::SetProj(v, 7, 0, 7);
       },
       0, {3, 16, 7}},
      {"best zone of a geographic layer on Krasovsky",
       [](TMapView& v) {
         // The line spans 92 to 94 degrees east, centred on 93; zone 16 is the one whose central
         // meridian is 16 * 6 - 3 = 93.
         LineLayer(v, 3, 0, 13, 92, 50, 94, 52);
         polvex::SetBestProj(v);
         return -1;
       },
       -1, {3, 16, 7}},
      {"last of two vector layers wins",
       [](TMapView& v) {
         LineLayer(v, 3, 7, 7, 7400000, 6000000, 7500000, 6100000);
         TLayer& second = LineLayer(v, 4, 37, 7, 400000, 6000000, 500000, 6100000);
         // A view that has no projection over layers of two.
         v.Projection() = {};
         // Only the second layer gets a source projection (UTM 37), so after unifying, the view
         // reports {4, 37, 7}.
         second.Source().srcProj = std::make_unique<polvex::TProjInfo>(polvex::MakeProjInfo(4, 37, 7));
         polvex::UnifyLayerProjections(v);
         return -1;
       },
       -1, {4, 37, 7}},
      {"last layer deleted",
       [](TMapView& v) {
         LineLayer(v, 3, 7, 7, 7400000, 6000000, 7500000, 6100000);
         // Deleting the only layer takes the view back to what a fresh view reports, {0, -1, -1}.
         v.DelLayer(0);
         return -1;
       },
       -1, {0, -1, -1}},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = View();
    EXPECT_EQ(c.act(*view), c.result);
    EXPECT_EQ(Report(*view), c.expected);
  }
}

TEST(ViewProjection, BestZoneTakesCentralMeridianAndFalseEasting) {
  auto view = View();
  LineLayer(*view, 3, 0, 13, 92, 50, 94, 52);
  polvex::SetBestProj(*view);
  const polvex::TProjInfo& proj = view->Projection().proj;
  EXPECT_EQ(proj.type, polvex::PROJ_TMERC);
  EXPECT_DOUBLE_EQ(proj.lon0, 93.0);
  // The false easting carries the zone number: 16 * 1000000 + 500000 = 16500000.
  EXPECT_DOUBLE_EQ(proj.x0, 16500000.0);
  // The layer was converted into the zone: its line now lies near the zone's false easting.
  const TLayer& layer = *view->LayerAt(0);
  // The line's centre, 93 degrees east, maps onto the zone's false easting; 2000 metres of slack
  // allows for the line's midpoint in metres not falling exactly on the meridian.
  EXPECT_NEAR((layer.Bounds().extent.xmin + layer.Bounds().extent.xmax) / 2, 16500000.0, 2000.0);
}

TEST(ViewProjection, UtmFromDegreesMovesIntoMetres) {
  auto view = View();
  ASSERT_EQ(polvex::SetProj(*view, 4, 0, 13), 1);
  LineLayer(*view, 4, 0, 13, 36, 50, 38, 52);
  // UTM zone of the line's 36 to 38 degrees: floor((36 + 180) / 6) + 1 = 37, and the units move
  // from degrees (13) to metres (7).
  polvex::SetBestProj(*view);
  EXPECT_EQ(Report(*view), (Reported{4, 37, 7}));
}

TEST(ViewProjection, MapToGeoGivesRadiansOnlyWithAnInverse) {
  auto view = View();
  double lat = 9, lon = 9;
  // With no projection set, and then with plain coordinates, there is no inverse, so MapToGeo
  // returns false.
  EXPECT_FALSE(polvex::MapToGeo(*view, 16500000, 0, lat, lon));
  ASSERT_EQ(polvex::SetProj(*view, 2, 0, 7), 1);
  EXPECT_FALSE(polvex::MapToGeo(*view, 16500000, 0, lat, lon));

  auto zoned = View();
  ASSERT_EQ(polvex::SetProj(*zoned, 3, 16, 7), 1);
  // Easting 16500000 at northing 0 in zone 16 is the central meridian on the equator, so it comes
  // back as 93 degrees and 0, in radians.
  ASSERT_TRUE(polvex::MapToGeo(*zoned, 16500000, 0, lat, lon));
  EXPECT_NEAR(lon, 93 * kDeg, 1e-12);
  EXPECT_NEAR(lat, 0.0, 1e-12);
}

TEST(ViewProjection, NewLayerOfKindZeroTakesTheViewsProjection) {
  auto view = View();
  ASSERT_EQ(polvex::SetProj(*view, 3, 16, 7), 1);
  // A layer created with kind 0 takes the view's projection rather than declaring its own.
  const int32_t id = polvex::CreateLay(*view, "in view", {}, 0, 0, 0, {});
  const TLayer& layer = *view->LayerAt(view->GetLayIndexById(id));
  ASSERT_TRUE(layer.Source().srcProj);
  EXPECT_EQ(polvex::SameProj(*layer.Source().srcProj, view->Projection().proj), 1);
  EXPECT_EQ(Report(*view), (Reported{3, 16, 7}));
}

TEST(ViewProjection, SetFromProjDeclaresTheLayersCoordinates) {
  auto view = View();
  TLayer& layer = LineLayer(*view, 3, 16, 7, 0, 0, 1, 1);
  // Both of these calls are refused with 0; only the call with first argument 0 and kind 5 is
  // accepted, below.
  EXPECT_EQ(polvex::SetFromProj(*view, 1, 5, 0, 13), 0);
  EXPECT_EQ(polvex::SetFromProj(*view, 0, 9, 0, 13), 0);
  // The objects were in degrees: they come into zone 16.
  layer.Content().objects[0]->parts[0].points = {{93, 0}, {93.5, 0.5}};
  ASSERT_EQ(polvex::SetFromProj(*view, 0, 5, 0, 13), 1);
  // 93 degrees on the equator lands on zone 16's false easting and northing 0, within a metre.
  EXPECT_NEAR(layer.Content().objects[0]->parts[0].points[0].x, 16500000.0, 1.0);
  EXPECT_NEAR(layer.Content().objects[0]->parts[0].points[0].y, 0.0, 1.0);
}

}  // namespace

namespace {

TEST(ViewProjection, GridsOutsideTheSixtyZonesAreRefusedWithoutAChange) {
  const struct {
    int32_t kind, zone;
  } outside[] = {{3, 0}, {3, 61}, {3, -1}, {4, 0}, {4, 61}, {4, -5}};
  for (const bool withLayer : {false, true}) {
    auto view = View();
    // The loop runs once on an empty view and once over a zone-7 layer, so a refusal is shown to
    // change neither the report nor the layer's points.
    TLayer* layer = withLayer ? &LineLayer(*view, 3, 7, 7, 7400000, 6000000, 7500000, 6100000) : nullptr;
    const Reported before = Report(*view);
    for (const auto& o : outside) {
      SCOPED_TRACE(std::to_string(withLayer) + " " + std::to_string(o.kind) + "/" + std::to_string(o.zone));
      EXPECT_EQ(polvex::SetProj(*view, o.kind, o.zone, 7), 0);
      EXPECT_EQ(Report(*view), before);
      if (layer) {
        const auto& points = layer->Content().objects.front()->parts.front().points;
        EXPECT_EQ(points.front().x, 7400000);
        EXPECT_EQ(points.back().y, 6100000);
      }
    }
    // Degrees name no zone, whatever the zone given.
    EXPECT_EQ(polvex::SetProj(*view, 4, 0, 13), 1);
    // Whatever zone is given with degrees, the report carries zone 0.
    EXPECT_EQ(Report(*view), (Reported{4, 0, 13}));
  }
}

}  // namespace
