// Drawing raster layers and picture objects: the part of the picture copied,
// and the manual paths when the canvas refuses to stretch (shrinking by
// sampling, enlarging by replication), remembered by their ratio.
#include <gtest/gtest.h>

#include <memory>

#include "draw_fixture.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/model/rasters/picture_stretch.h"

namespace polvex::testing {
namespace {

// A canvas that copies pictures only at their own size while it refuses.
class RefusingCanvas : public RecordingCanvas {
 public:
  using RecordingCanvas::RecordingCanvas;
  bool StretchImage(const QRect& target, const QImage& picture, const QRect& source, bool alphaBlend) override {
    if (refuse && target.size() != source.size()) {
      ++refused;
      return false;
    }
    return RecordingCanvas::StretchImage(target, picture, source, alphaBlend);
  }
  bool refuse = true;
  int refused = 0;
};

// Every pixel its own colour: red 20 * column, green 40 * row.
QImage Numbered(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb(20 * x, 40 * y, 99));
  return picture;
}

class RasterDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = NewEmptyLayer(counter);
    image = BlueSurface();
    canvas = std::make_unique<RefusingCanvas>(&image, *layer);
    AttachSurface(*layer, image, *canvas);
  }
  void PlaceRaster(const QImage& picture, const TRectD& box) {
    layer->Raster().isRaster = 1;
    layer->Raster().picture = picture;
    ASSERT_EQ(SetRasterPictureBox(*layer, box), 1);
  }
  // The target pixel (i, j) of a target at (left, top) against source pixel (x, y).
  void ExpectPixel(int left, int top, int i, int j, int x, int y) { ExpectPixelOf(layer->Raster().picture, left, top, i, j, x, y); }
  void ExpectPixelOf(const QImage& picture, int left, int top, int i, int j, int x, int y) {
    EXPECT_EQ(image.pixel(left + i, top + j), picture.pixel(std::min(x, picture.width() - 1),
                                                             std::min(y, picture.height() - 1)))
        << "target " << i << "," << j << " source " << x << "," << y;
  }

  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  QImage image;
  std::unique_ptr<RefusingCanvas> canvas;
};

TEST_F(RasterDraw, AWhollyVisibleRasterIsCopiedFromItsCorners) {
  canvas->refuse = false;
  PlaceRaster(Numbered(8, 4), {10, 10, 26, 18});
  layer->Draw();
  ASSERT_EQ(canvas->calls.size(), 1u);
  // Corners (0, 0) and (w - 1, h - 1) name the first and the last pixel: the whole picture.
  EXPECT_EQ(canvas->calls[0].source, QRect(QPoint(0, 0), QPoint(7, 3)));
  EXPECT_EQ(canvas->targets[0], QRect(10, 182, 16, 8));
}

TEST_F(RasterDraw, APartThatEndsAtTheRasterEdgeReadsUpToIt) {
  canvas->refuse = false;
  // Pixels of 2 x 1 map units, the left half of the raster left of the surface.
  PlaceRaster(Numbered(8, 4), {-8, 10, 8, 14});
  layer->Draw();
  ASSERT_EQ(canvas->calls.size(), 1u);
  EXPECT_EQ(canvas->calls[0].source, QRect(4, 0, 4, 4));
}

TEST_F(RasterDraw, ARefusedShrinkSamplesAndIsRemembered) {
  PlaceRaster(Numbered(8, 4), {10, 10, 14, 12});  // 4 x 2 pixels: t = 8 / 4
  layer->Draw();
  EXPECT_EQ(canvas->refused, 1);
  EXPECT_DOUBLE_EQ(layer->Raster().shrinkFailRatio, 2.0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) ExpectPixel(10, 188, i, j, 2 * i, 2 * j);
  EXPECT_EQ(image.pixel(14, 188), qRgb(0, 0, 255));

  // At the remembered ratio and beyond: straight to sampling.
  image.fill(Qt::blue);
  layer->Draw();
  EXPECT_EQ(canvas->refused, 1);
  ExpectPixel(10, 188, 3, 1, 6, 2);
  ASSERT_EQ(SetRasterPictureBox(*layer, {10, 10, 13, 12}), 1);  // t = 8 / 3
  layer->Raster().shrinkFailRatio = 2.0;
  layer->Draw();
  EXPECT_EQ(canvas->refused, 1);
  // Below it the stretching copy is tried again.
  ASSERT_EQ(SetRasterPictureBox(*layer, {10, 10, 15, 12}), 1);  // t = 8 / 5
  layer->Raster().shrinkFailRatio = 2.0;
  layer->Draw();
  EXPECT_EQ(canvas->refused, 2);
}

TEST_F(RasterDraw, ARefusedEnlargementReplicatesEveryPixel) {
  PlaceRaster(Numbered(3, 2), {10, 10, 22, 18});  // t = 3 / 12: blocks of 4 pixels
  layer->Draw();
  EXPECT_EQ(canvas->refused, 1);
  EXPECT_DOUBLE_EQ(layer->Raster().enlargeFailRatio, 3.0 / 12);
  const int left = 10, top = 182;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 12; ++i) ExpectPixel(left, top, i, j, i / 4, j / 4);
  EXPECT_EQ(image.pixel(left + 12, top), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(left, top + 8), qRgb(0, 0, 255));
}

TEST_F(RasterDraw, FallbacksReadOnlyPixelsInsideThePicture) {
  // Twice as tall as the width ratio asks for: rows past the picture's last
  // one would be read without the limit.
  PlaceRaster(Numbered(8, 2), {10, 10, 14, 18});  // t = 8 / 4 across, 8 rows down
  layer->Draw();
  EXPECT_EQ(canvas->refused, 1);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i) ExpectPixel(10, 182, i, j, 2 * i, 2 * j);
}

TEST_F(RasterDraw, ReplicationReadsOnlyPixelsInsideThePicture) {
  PlaceRaster(Numbered(3, 1), {10, 10, 22, 20});  // t = 3 / 12 across, 10 rows of one picture row
  layer->Draw();
  EXPECT_EQ(canvas->refused, 1);
  for (int j = 0; j < 10; ++j) ExpectPixel(10, 180, 11, j, 2, j / 4);
}

TEST_F(RasterDraw, APictureObjectTakesTheSameFallback) {
  TFeatureM* object = AddShape(*layer, FT_PICTURE, {});
  object->EditExtras().picture.emplace();
  object->EditExtras().picture->picture = Numbered(8, 4);
  const TRectD box = {10, 10, 13, 11};
  PlacePictureOnRect(*object->EditExtras().picture, box);
  object->box = box;
  layer->Draw();
  ASSERT_EQ(canvas->refused, 1);
  const TPictureM& p = *object->Extras().picture;
  // Source (0, 0, 8, 4) onto 4 x 2 pixels (one wider each way than the box).
  EXPECT_DOUBLE_EQ(p.shrinkFailRatio, 2.0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) ExpectPixelOf(p.picture, 10, 189, i, j, 2 * i, 2 * j);
  EXPECT_DOUBLE_EQ(layer->Raster().shrinkFailRatio, 0);
}

}  // namespace
}  // namespace polvex::testing
