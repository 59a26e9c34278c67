// A layer inside a view: its 3-D parts take the view's projection and its
// extent changes reach the view's map extent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kernel/model/layer.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"

namespace polvex {
namespace {

class LayerInView : public ::testing::Test {
 protected:
  void SetUp() override {
    view = TMapView::CreateOnImage(nullptr, true);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CreateLay(*view, "l", {0, 0, 10, 10}, 2, 0, 0, {}), 0);
    layer = view->LayerAt(0);
    auto object = std::make_unique<TFeatureM>();
    layer->InitNewFeature(*object);
    object->type = FT_POLYLINE;
    object->box = EmptyRectD();
    id = layer->AppendObject(std::move(object))->id;
  }
  std::unique_ptr<TMapView> view;
  TLayer* layer = nullptr;
  int32_t id = -1;
};

TEST_F(LayerInView, ThreeDimensionalPartsFollowTheViewsProjection) {
  const double xyz[] = {1, 2, 3, 4, 5, 6};
  const double centre[3] = {0, 0, 0};
  // Tilted by a quarter turn: the plane shows (x, y) instead of (x, z).
  SetView3D(*view, 0, std::numbers::pi / 2, centre);
  ASSERT_EQ(SetVertex3DObj(*layer, id, 0, xyz, 2), 0);
  const TPartM& part = layer->GetObjById(id)->parts[0];
  EXPECT_NEAR(part.points[1].x, 4, 1e-12);
  EXPECT_NEAR(part.points[1].y, 5, 1e-12);
  // Back to the starting view: projected again on request, the box follows.
  SetView3D(*view, 0, 0, centre);
  Recalc3DView(*layer);
  EXPECT_EQ(part.points[1].y, 6);
  EXPECT_EQ(layer->GetObjById(id)->box.ymax, 6);
}

TEST_F(LayerInView, ExtentChangesReachTheMapExtent) {
  const TPointD line[] = {{-5, -5}, {30, 40}};
  ASSERT_EQ(SetVertexObj(*layer, id, 0, line, 2), 1);
  layer->ReCalcLayExtent();
  EXPECT_EQ(view->MapExtent().xmin, -5);
  EXPECT_EQ(view->MapExtent().ymax, 40);
  layer->SetLayExtentAdv(0, 0, 2, 2, 0);
  EXPECT_EQ(view->MapExtent().xmax, 2);
}

}  // namespace
}  // namespace polvex
