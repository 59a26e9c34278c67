#include <gtest/gtest.h>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"
#include "draw_fixture.h"

namespace polvex {
namespace {

using namespace testing;

class LayerDrawPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = NewEmptyLayer(counter);
    image = BlueSurface();
    canvas = std::make_unique<RecordingCanvas>(&image, *layer);
    AttachSurface(*layer, image, *canvas);
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> names;
    for (const auto& c : canvas->calls) names.push_back(c.what);
    return names;
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  QImage image;
  std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(LayerDrawPaths, PatternedAreaPenFillsWithoutOutlineThenOutlinesEachRing) {
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(20, 20, 120, 120), Square(50, 50, 90, 90, true)});
  Style(*layer, *area, layer->Styles().defSelPen, AddBrush(*layer, 0x00FF00, 0, 0, 0));  // pattern 46: drawn by pattern
  ASSERT_TRUE(FindPenBmp(*layer, PenRecord(*layer, *area))->needsPattern);
  layer->Draw();
  canvas->Flush();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"PolyPolygon"}));
  EXPECT_EQ(layer->DrawContext().canvas->Pen().style, platform::PenStyle::Clear);  // the fill had no outline
  // Both rings are outlined by the pattern, in the pen's red.
  auto redAlong = [&](double y, double x0, double x1) {
    int red = 0;
    for (double x = x0; x <= x1; ++x) red += MapPixel(image, x, y) == 0xFF0000u;
    return red;
  };
  EXPECT_GT(redAlong(120, 20, 120), 20);
  EXPECT_GT(redAlong(90, 50, 90), 8);
  EXPECT_EQ(redAlong(100, 25, 45), 0);
  EXPECT_EQ(MapPixel(image, 30, 100), 0x00FF00u);  // inside is the fill
}

TEST_F(LayerDrawPaths, FarVerticesOnLargeMaps) {
  layer->DrawContext().largeMap = true;
  // A line reaching far beyond the pixel range is clipped to the surface and still drawn.
  AddShape(*layer, FT_POLYLINE, {Ring{{{-1e7, 100}, {1e7, 100}}}});
  // An area with a vertex beyond the range stops at that part; earlier parts stay.
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(10, 10, 40, 40), Ring{{{60, 10}, {1e9, 10}, {60, 40}, {60, 10}}}});
  Style(*layer, *area, AddPen(*layer, 0, 2, 1), AddBrush(*layer, 0x00FF00, 0, 0, 0));
  layer->Draw();
  canvas->Flush();
  EXPECT_EQ(MapPixel(image, 0, 100), 0u);
  EXPECT_EQ(MapPixel(image, 199, 100), 0u);
  EXPECT_EQ(MapPixel(image, 25, 25), 0x00FF00u);
  ASSERT_FALSE(canvas->calls.empty());
  EXPECT_EQ(canvas->calls.front().what, "PolyPolygon");  // areas come first
  EXPECT_EQ(canvas->calls.front().rings, 1);
}

TEST_F(LayerDrawPaths, MissingDrawingRecordsAreReportedAndSkippedStylesFail) {
  TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Ring{{{0, 10}, {100, 10}}}});
  SetDrawRecord(*layer, *line, TStyleKind::Pen, 999);
  layer->Draw();
  EXPECT_EQ(LastMessage(), "Error | Не найден p_IdPenBmp в Draw_PolyLinesAdv");
  // A negative record id means: not drawn at all.
  SetDrawRecord(*layer, *line, TStyleKind::Pen, -1);
  canvas->calls.clear();
  layer->Draw();
  EXPECT_TRUE(canvas->calls.empty());
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(10, 10, 40, 40)});
  SetDrawRecord(*layer, *area, TStyleKind::Brush, -1);
  layer->Draw();
  EXPECT_TRUE(canvas->calls.empty());
}

TEST_F(LayerDrawPaths, DrawOnCanvasClearsTheClientRectFirst) {
  QImage other(kSurface, kSurface, QImage::Format_RGB32);
  other.fill(Qt::black);
  platform::Canvas target(&other);
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(10, 10, 40, 40)});
  Style(*layer, *area, AddPen(*layer, 0, 2, 1), AddBrush(*layer, 0x00FF00, 0, 0, 0));
  layer->DrawOnCanvas(target);
  target.Flush();
  EXPECT_EQ(MapPixel(other, 25, 25), 0x00FF00u);
  EXPECT_EQ(MapPixel(other, 100, 100), 0x0000FFu);  // the view's background (blue)
  EXPECT_EQ(layer->DrawContext().canvas, canvas.get());
  // The last object alone, as while an object is being made.
  canvas->calls.clear();
  layer->DrawLastObjAs(FT_POLYLINE);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Polyline"}));
}

}  // namespace
}  // namespace polvex
