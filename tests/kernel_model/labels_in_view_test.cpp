// Labels in a whole-map drawing: above every layer of their drawing level,
// below the layers of the level above.
#include <gtest/gtest.h>

#include "kernel/api/live_views.h"
#include "kernel/model/objects/field_values.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel_view/square_map_fixture.h"

namespace polvex {
namespace {

using namespace testing;

int PureRedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u) ++n;
  return n;
}

TEST(LabelsInView, LabelsLieAboveTheirLevelAndBelowTheNext) {
  SquareMap map;
  const int32_t labelled = map.AddLayer({});
  TLayer& layer = *map.view->LayerAt(labelled);
  const int32_t field = AddField(layer, "NAME", 1, nullptr, 20, 0);
  SetFieldValue(layer, *AddPoint(layer, 50, 25), field, "WWW");
  layer.Param().labelsOn = 1;
  layer.Param().labelField = field;
  layer.Param().labelFontSize = 20;
  layer.Param().labelColor = 0x0000FF;  // red
  layer.Param().labelScaleMax = 1e9;
  const int32_t cover = map.AddLayer({{{0, 0, 100, 50}, 0x00FF00}});

  map.view->FullReDraw();
  EXPECT_GT(PureRedPixels(map.view->WindowImage()), 30);  // over the later layer's square

  map.view->LayerAt(cover)->Param().drawLevel = 1;
  map.view->FullReDraw();
  EXPECT_EQ(PureRedPixels(map.view->WindowImage()), 0);  // under the level above
}

TEST(LabelsInView, NewLabelParametersMeasureTheLabelsAgain) {
  SquareMap map;
  const int32_t index = map.AddLayer({});
  TLayer& layer = *map.view->LayerAt(index);
  const int32_t field = AddField(layer, "NAME", 1, nullptr, 20, 0);
  TFeatureM* town = AddPoint(layer, 50, 25);
  SetFieldValue(layer, *town, field, "Town");
  map.view->FullReDraw();  // the layer has its canvas now
  // The interface takes only views the library holds.
  struct Freed {
    PvMapView* handle;
    ~Freed() { FreeView(handle); }
  } live{AdoptView(std::move(map.view))};
  PvMapView* handle = live.handle;
  TLayerViewParam p = layer.Param();
  p.labelField = field;
  p.labelFontSize = 10;
  SetViewParam(handle, index, &p);
  const int32_t small = town->labelHalfWidth;
  EXPECT_GT(small, 0);
  p.labelFontSize = 30;
  SetViewParam(handle, index, &p);
  EXPECT_GT(town->labelHalfWidth, 2 * small);
  SetFieldValue(layer, *town, field, "");
  SetLabelFontName(handle, index, "Liberation Serif");
  EXPECT_EQ(town->labelHalfWidth, 0);
}

}  // namespace
}  // namespace polvex
