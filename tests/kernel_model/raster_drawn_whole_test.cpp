// Raster layers read from files and drawn whole: at one screen pixel per
// picture pixel every pixel of the file arrives, the last column and row too,
// and a raster table's pixels land where its control points put them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "draw_fixture.h"

namespace polvex::testing {
namespace {

constexpr int kSide = 64;

// Every pixel its own colour; the last column and the last row stand out.
QImage DistinctEdges() {
  QImage picture(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) picture.setPixel(x, y, qRgb(4 * x, 4 * y, 60));
  for (int i = 0; i < kSide; ++i) {
    picture.setPixel(kSide - 1, i, qRgb(255, 0, 0));
    picture.setPixel(i, kSide - 1, qRgb(0, 255, 0));
  }
  picture.setPixel(kSide - 1, kSide - 1, qRgb(255, 255, 255));
  return picture;
}

class RasterDrawnWhole : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // The layer opened from the file, drawing into a fresh blue surface at k pixels per map unit.
  std::unique_ptr<TLayer> OpenAndDraw(const std::string& file, double k) {
    auto layer = std::make_unique<TLayer>(nullptr, file, counter_);
    EXPECT_EQ(layer->OpenLay(false), 1) << file;
    canvas_ = std::make_unique<platform::Canvas>(&surface_);
    AttachSurface(*layer, surface_, *canvas_, k);
    layer->Draw();
    return layer;
  }

  QTemporaryDir dir_;
  int32_t counter_ = 0;
  QImage surface_ = BlueSurface();
  std::unique_ptr<platform::Canvas> canvas_;
};

TEST_F(RasterDrawnWhole, APictureDrawnOneToOneIsEveryPixelOfItsFile) {
  ASSERT_TRUE(DistinctEdges().save(dir_.filePath("edges.png")));
  const QImage file(dir_.filePath("edges.png"));
  ASSERT_EQ(file.size(), QSize(kSide, kSide));
  // The picture covers (0, 0) to (64, 64): window columns 0 .. 63, rows 136 .. 199.
  OpenAndDraw(Path("edges.png"), 1.0);
  const int top = kSurface - kSide;
  int differing = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) differing += surface_.pixel(x, top + y) != file.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // Nothing spills past the picture.
  EXPECT_EQ(surface_.pixel(kSide, top), qRgb(0, 0, 255));
  EXPECT_EQ(surface_.pixel(0, top - 1), qRgb(0, 0, 255));
}

TEST_F(RasterDrawnWhole, ARasterTablesPixelsLandOnTheirControlPoints) {
  ASSERT_TRUE(DistinctEdges().save(dir_.filePath("scan.png")));
  const QImage file(dir_.filePath("scan.png"));
  QFile table(dir_.filePath("scan.TAB"));
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  table.write(
      "!table\n!version 300\n!charset WindowsCyrillic\n\nDefinition Table\n"
      "File \"scan.png\"\nType \"RASTER\"\n"
      "(0,64) (0,0) Label \"1\",\n(64,64) (64,0) Label \"2\",\n(0,0) (0,64) Label \"3\"\n"
      "CoordSys NonEarth Units \"m\"\nUnits \"m\"\n");
  table.close();
  // Two window pixels per map unit: picture pixel (c, r) has its top-left
  // corner at map (c, 64 - r), window (2c, 72 + 2r), and fills 2 x 2 pixels.
  OpenAndDraw(Path("scan.TAB"), 2.0);
  const int top = kSurface - 2 * kSide;
  int differing = 0;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      for (int d = 0; d < 4; ++d) differing += surface_.pixel(2 * c + d % 2, top + 2 * r + d / 2) != file.pixel(c, r);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace polvex::testing
