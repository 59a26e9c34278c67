/*
 * Tests how a layer's objects are converted when a projection record is applied to it. SetFromProj
 * declares the system the stored coordinates are really in and converts them into the layer's own,
 * while SetProj changes the layer's own system and converts the objects with it. Each call returns
 * 1 when it applies and 0 when it is refused, and it converts point coordinates, object and part
 * boxes, text heights and widths, and the layer's extent. The transverse Mercator checks recompute
 * their expected values with pj_fwd on the handle the layer holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/model/layer.h"
#include "kernel/model/projection/layer_projection.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::AddPoint;

// Radians per degree, because pj_fwd takes longitude and latitude in radians.
constexpr double kDeg = 0.017453292519943295;

// Every layer made with the same counter draws its ids from it, so the counter must outlive the
// layer; the bounds start empty and the kind, zone and unit form the layer's own projection
// record.
std::unique_ptr<TLayer> NewLayerIn(int32_t& counter, int32_t kind, int32_t zone, int32_t unit) {
  auto layer = std::make_unique<TLayer>(nullptr, "new.tab", counter);
  layer->InitNewLay(EmptyRectD(), kind, zone, unit, nullptr, nullptr);
  return layer;
}

// A point object turned into a one-line text, so the conversion must also scale the height and
// width stored in its extras.
TFeatureM* AddText(TLayer& layer, double x, double y, double height, double width) {
  TFeatureM* object = AddPoint(layer, x, y);
  object->type = FT_TEXT;
  object->EditExtras().text.emplace();
  object->EditExtras().text->lines = {"label"};
  object->EditExtras().text->height = height;
  object->EditExtras().text->width = width;
  return object;
}

TEST(LayerProjection, MetresDeclaredOnAKilometreLayerDivideByAThousand) {
  int32_t counter = 0;
  // The layer's own record is kind 2 with unit 1 and the declared record uses unit 7, so every
  // value is divided by 1000: 1500 becomes 1.5 and a text height of 200 becomes 0.2.
  auto layer = NewLayerIn(counter, 2, 0, 1);
  TFeatureM* point = AddPoint(*layer, 1500, -2500);
  TFeatureM* text = AddText(*layer, 3000, 4000, 200, 500);
  // The extent is set by hand so that its conversion can be checked apart from the objects: xmax
  // 3000 becomes 3.0.
  layer->Bounds().extent = {1500, -2500, 3000, 4000};

  EXPECT_EQ(SetFromProj(*layer, MakeProjInfoOfKind(2, 0, 7, nullptr, true)), 1);
  EXPECT_DOUBLE_EQ(point->parts[0].points[0].x, 1.5);
  EXPECT_DOUBLE_EQ(point->parts[0].points[0].y, -2.5);
  EXPECT_DOUBLE_EQ(point->box.ymin, -2.5);
  EXPECT_DOUBLE_EQ(text->Extras().text->height, 0.2);
  EXPECT_DOUBLE_EQ(text->Extras().text->width, 0.5);
  EXPECT_DOUBLE_EQ(layer->Bounds().extent.xmax, 3.0);
  EXPECT_DOUBLE_EQ(layer->Source().srcProj->unitSize, 1.0);  // the layer keeps its unit

  // Making the layer's own unit metres multiplies instead, and the record follows.
  EXPECT_EQ(SetProj(*layer, MakeProjInfoOfKind(2, 0, 7, nullptr, true)), 1);
  EXPECT_DOUBLE_EQ(point->parts[0].points[0].x, 1500);
  // The earlier division is undone here: 1.5 times 1000 gives 1500 again, and the unit size drops
  // from 1.0 to 0.001.
  EXPECT_DOUBLE_EQ(layer->Source().srcProj->unitSize, 0.001);
}

TEST(LayerProjection, PlainAndEarthCoordinatesAreNeverConvertedIntoEachOther) {
  int32_t counter = 0;
  auto layer = NewLayerIn(counter, 2, 0, 7);
  TFeatureM* point = AddPoint(*layer, 39, 55);
  // Both directions are refused with 0 and nothing is touched, so the point keeps x = 39 and the
  // record stays plain.
  EXPECT_EQ(SetFromProj(*layer, MakeProjInfoOfKind(5, 0, 13, nullptr, true)), 0);
  EXPECT_EQ(SetProj(*layer, MakeProjInfoOfKind(3, 7, 7, nullptr, true)), 0);
  EXPECT_EQ(point->parts[0].points[0].x, 39);
  EXPECT_EQ(layer->Source().srcProj->type, PROJ_PLAIN);
}

TEST(LayerProjection, LongitudeLatitudeDeclaredOnAGaussKrugerLayer) {
  int32_t counter = 0;
  auto layer = NewLayerIn(counter, 3, 7, 7);
  TFeatureM* point = AddPoint(*layer, 39, 55);
  TFeatureM* text = AddText(*layer, 39, 55, 0.01, 0.02);

  // Degrees 39 and 55 declared on a zone 7 Gauss-Kruger layer; 39 degrees lies on that zone's
  // central meridian, so x comes out at exactly 7500000.
  EXPECT_EQ(SetFromProj(*layer, MakeProjInfoOfKind(3, 0, 13, nullptr, true)), 1);
  EXPECT_NEAR(point->parts[0].points[0].x, 7500000.00, 0.01);
  EXPECT_NEAR(point->parts[0].points[0].y, 6097337.19, 0.01);
  // Set to 1 only once coordinates have really been converted; compare the record without a handle
  // below, where it stays 0.
  EXPECT_EQ(layer->Source().inWorkProj, 1);
  EXPECT_NEAR(layer->Bounds().extent.xmin, 7500000.00, 0.01);
  EXPECT_EQ(layer->Bounds().extentEmpty, 0);  // the text's offset points widen it

  // The text's size is the distance to its converted offset points.
  ProjHandle* gk = layer->Source().srcProj->handle.get();
  // The expected sizes are the projected distances to points 0.01 degrees north and 0.02 degrees
  // east of the anchor.
  const ProjUV anchor = pj_fwd({39 * kDeg, 55 * kDeg}, gk);
  const ProjUV up = pj_fwd({39 * kDeg, 55.01 * kDeg}, gk);
  const ProjUV right = pj_fwd({39.02 * kDeg, 55 * kDeg}, gk);
  EXPECT_NEAR(text->Extras().text->height, std::fabs(up.v - anchor.v), 1e-6);
  EXPECT_NEAR(text->Extras().text->width, std::fabs(right.u - anchor.u), 1e-6);
  // More than a kilometre shows that the degree sizes were projected and not copied over.
  EXPECT_GT(text->Extras().text->height, 1000.0);
  EXPECT_NEAR(text->parts[0].box.ymax, up.v, 1e-6);
}

TEST(LayerProjection, GaussKrugerObjectsConvertedIntoUtm) {
  int32_t counter = 0;
  auto layer = NewLayerIn(counter, 3, 7, 7);
  TFeatureM* point = AddPoint(*layer, 7500000.0, 6097337.1916);
  const TProjInfo utm37 = MakeProjInfoOfKind(4, 37, 7, nullptr, true);
  EXPECT_EQ(SetProj(*layer, utm37), 1);
  // No datum shift is applied: the same longitude and latitude on the other grid.
  EXPECT_NEAR(point->parts[0].points[0].x, 500000.00, 0.01);
  EXPECT_NEAR(point->parts[0].points[0].y, 6094791.42, 0.01);
  EXPECT_EQ(SameProj(*layer->Source().srcProj, utm37), 1);
  // The layer holds a handle of its own and does not share the one inside utm37.
  EXPECT_NE(layer->Source().srcProj->handle, nullptr);
  EXPECT_NE(layer->Source().srcProj->handle.get(), utm37.handle.get());
  // Declaring the layer's own projection changes nothing.
  EXPECT_EQ(SetFromProj(*layer, utm37), 1);
  EXPECT_NEAR(point->parts[0].points[0].x, 500000.00, 0.01);
}

TEST(LayerProjection, ARecordWithoutAHandleLeavesTheObjectsAlone) {
  int32_t counter = 0;
  auto layer = NewLayerIn(counter, 3, 7, 7);
  layer->Source().srcProj->ellipsoid = ELLPS_INTERNATIONAL;  // transverse Mercator on it has no definition
  TFeatureM* point = AddPoint(*layer, 39, 55);
  // The call still reports 1, yet with no handle on the layer's record the coordinates stay in
  // degrees and inWorkProj stays 0.
  EXPECT_EQ(SetFromProj(*layer, MakeProjInfoOfKind(5, 0, 13, nullptr, true)), 1);
  EXPECT_EQ(point->parts[0].points[0].x, 39);
  EXPECT_EQ(layer->Source().inWorkProj, 0);
}

TEST(LayerProjection, APointOutsideTheProjectionKeepsItsCoordinates) {
  double x = 1e30, y = 1e30;
  const TProjInfo gk = MakeProjInfoOfKind(3, 7, 7, nullptr, true);
  // The conversion fails and the inputs are left as they were, so a caller can tell failure from a
  // converted result.
  EXPECT_FALSE(ConvertPoint(x, y, gk.handle.get(), nullptr, 1));
  EXPECT_EQ(x, 1e30);
  EXPECT_EQ(y, 1e30);
  x = 7500000.0;
  y = 6097337.1916;
  // With no destination handle the point is converted back to longitude and latitude in degrees.
  EXPECT_TRUE(ConvertPoint(x, y, gk.handle.get(), nullptr, 1));
  EXPECT_NEAR(x, 39.0, 1e-8);
  EXPECT_NEAR(y, 55.0, 1e-8);
}

}  // namespace
}  // namespace polvex
