#pragma once
// A layer drawing into a blue 200 x 200 image at one pixel per map unit, with
// square areas whose own fill and outline are known, for the tests of style
// modes, thematic classes and scale ranges.
#include <gtest/gtest.h>

#include "kernel/model/styles/style_registry.h"
#include "draw_fixture.h"

namespace polvex::testing {

inline constexpr uint32_t kRedRef = 0x0000FF, kGreenRef = 0x00FF00, kYellowRef = 0x00FFFF, kWhiteRef = 0xFFFFFF;
inline constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00, kBlue = 0x0000FF;

class StyledLayer : public BlueSurfaceLayerTest {
 protected:
  int32_t SolidBrush(uint32_t ref) { return AddBrush(*layer, ref, kWhiteRef, 0, 0); }
  int32_t WidePen(uint32_t ref) { return AddPen(*layer, ref, 2, 5); }
  // A square area at (x, y) of side 40 filled with fillRef and outlined 5 pixels wide in lineRef.
  TFeatureM* Area(double x, double y, uint32_t fillRef, uint32_t lineRef) {
    TFeatureM* area = AddShape(*layer, FT_REGION, {Square(x, y, x + 40, y + 40)});
    Style(*layer, *area, WidePen(lineRef), SolidBrush(fillRef));
    return area;
  }
  void Draw() {
    image.fill(QColor(0, 0, 255));
    layer->Draw();
    canvas->Flush();
  }
  // The colours drawn inside an area made by Area() and on its left edge.
  uint32_t FillOf(const TFeatureM& area) const { return MapPixel(image, area.box.xmin + 20, area.box.ymin + 20); }
  uint32_t LineOf(const TFeatureM& area) const { return MapPixel(image, area.box.xmin, area.box.ymin + 20); }
};

}  // namespace polvex::testing
