// Objects with a vertex far outside the drawing surface: the surface shows
// what it showed for a vertex just beyond its edge on the same line, and the
// rasteriser is handed only what the surface can hold.
#include <gtest/gtest.h>

#include "kernel/model/styles/style_registry.h"
#include "draw_fixture.h"

namespace polvex {
namespace {

using namespace testing;

struct Drawn {
  QImage image;
  size_t rasterised;
};

// Draws one object of the given rings into a 200 x 100 surface at one pixel
// per map unit, a solid red brush under a black one-pixel pen.
Drawn DrawOne(int32_t type, const std::vector<TPointD>& ring) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  Drawn out{QImage(200, 100, QImage::Format_RGB32), 0};
  out.image.fill(Qt::white);
  platform::Canvas canvas(&out.image);
  AttachSurface(*layer, out.image, canvas);
  TFeatureM* object = AddShape(*layer, type, {Ring{ring}});
  Style(*layer, *object, AddPen(*layer, 0, 2, 1), AddBrush(*layer, 0x0000FF, 0x0000FF, 0, 0));
  layer->Draw();
  canvas.Flush();
  out.rasterised = canvas.RasterisedPoints();
  return out;
}

int Differences(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(FarGeometryDraw, FarVerticesDrawWhatTheVisiblePartDraws) {
  const struct {
    const char* what;
    int32_t type;
    std::vector<TPointD> far, near;
    size_t segments;
  } cases[] = {
      // Pixels (0, 100) to (150, -50): the same diagonal as the saturated far end gives.
      {"line to (1e308, 1e308)", FT_POLYLINE, {{0, 0}, {1e308, 1e308}}, {{0, 0}, {150, 151}}, 1},
      {"line to (1e8, 50)", FT_POLYLINE, {{0, 50}, {1e8, 50}}, {{0, 50}, {300, 50}}, 1},
      {"line far both ways", FT_POLYLINE, {{-1e12, 50}, {1e12, 50}}, {{-100, 50}, {300, 50}}, 1},
      {"region with a vertex at 1e300",
       FT_REGION,
       {{20, 20}, {1e300, 50}, {20, 80}, {20, 20}},
       {{20, 20}, {1e6, 50}, {20, 80}, {20, 20}},
       3},
  };
  for (const auto& c : cases) {
    const Drawn far = DrawOne(c.type, c.far);
    const Drawn near = DrawOne(c.type, c.near);
    EXPECT_EQ(Differences(far.image, near.image), 0) << c.what;
    // Each cut segment holds at most the surface's width in pixels; the cut
    // ring handed to the filler has at most a few corners more than the ring.
    EXPECT_LE(far.rasterised, c.segments * 200 + (c.type == FT_REGION ? c.far.size() + 8 : 0)) << c.what;
    EXPECT_GT(far.rasterised, 0u) << c.what;
  }
  // The visible part is really there: the diagonal and the filled region.
  const Drawn diagonal = DrawOne(FT_POLYLINE, {{0, 0}, {1e308, 1e308}});
  EXPECT_EQ(diagonal.image.pixel(50, 50) & 0xFFFFFF, 0u);
  const Drawn region = DrawOne(FT_REGION, {{20, 20}, {1e300, 50}, {20, 80}, {20, 20}});
  EXPECT_EQ(region.image.pixel(150, 50) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace polvex
