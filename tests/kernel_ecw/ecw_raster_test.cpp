// ECW rasters through a stand-in decoder that generates its pixels (blue =
// column, green = row, red = column + row): the layer opens at the dataset's
// size, and drawing reads the visible window at full resolution (enlarging)
// or at the drawn size (shrinking), with failing rows reported once.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "kernel/model/objects/object_reshape.h"
#include "kernel_model/draw_fixture.h"
#include "platform/scoped_env.h"
#include "support/message_log.h"

namespace polvex::testing {
namespace {

QRgb Generated(int x, int y) { return qRgb((x + y) & 255, y & 255, x & 255); }

class EcwRaster : public ::testing::Test {
 protected:
  // An ECW file of the decoder's kind: width, height and a failing row.
  std::unique_ptr<TLayer> Open(const char* contents) {
    const QString name = dir_.filePath("scan.ecw");
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    auto layer = std::make_unique<TLayer>(nullptr, name.toStdString(), counter_);
    EXPECT_EQ(layer->OpenLay(false), 1);
    AttachSurface(*layer, image_, canvas_);
    return layer;
  }

  ScopedEnv libraryPath_{"PV_LIBRARY_PATH", FAKE_ECW_DIR};
  QTemporaryDir dir_;
  int32_t counter_ = 0;
  QImage image_ = BlueSurface();
  platform::Canvas canvas_{&image_};
};

TEST_F(EcwRaster, OpensAtTheDatasetSizeWithoutAPicture) {
  auto layer = Open("40 30 -1");
  EXPECT_EQ(layer->Raster().ecwWidth, 40);
  EXPECT_EQ(layer->Raster().ecwHeight, 30);
  EXPECT_TRUE(layer->Raster().picture.isNull());
  EXPECT_EQ(layer->Bounds().extent.xmax, 40);
  EXPECT_EQ(layer->Bounds().extent.ymax, 30);
}

TEST_F(EcwRaster, EnlargingReadsTheWindowAtFullResolution) {
  auto layer = Open("40 30 -1");
  layer->Draw();  // 40 x 30 pixels drawn on 40 x 30: t = 39 / 40
  ASSERT_EQ(layer->Raster().picture.size(), QSize(40, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(layer->Raster().picture.pixel(x, y), Generated(x, y)) << x << "," << y;
  EXPECT_EQ(image_.pixel(0, 170), Generated(0, 0));
  EXPECT_EQ(image_.pixel(0, 169), qRgb(0, 0, 255));
}

TEST_F(EcwRaster, ShrinkingReadsTheWindowAtTheDrawnSize) {
  auto layer = Open("40 30 -1");
  ASSERT_EQ(SetRasterPictureBox(*layer, {0, 0, 20, 15}), 1);
  layer->Draw();  // 20 x 15 pixels: every second dataset pixel
  ASSERT_EQ(layer->Raster().picture.size(), QSize(20, 15));
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 20; ++c) ASSERT_EQ(image_.pixel(c, 185 + r), Generated(2 * c, 2 * r)) << c << "," << r;
  EXPECT_EQ(image_.pixel(20, 185), qRgb(0, 0, 255));
}

TEST_F(EcwRaster, AFailingRowIsReportedOnceAndTheOthersAreDrawn) {
  auto layer = Open("40 30 7");
  pv_test::MessageLog log;
  layer->Draw();
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"Error | Read line error"});
  EXPECT_EQ(layer->Raster().picture.pixel(3, 6), Generated(3, 6));
  EXPECT_EQ(layer->Raster().picture.pixel(3, 8), Generated(3, 8));
  EXPECT_NE(layer->Raster().picture.pixel(3, 7), Generated(3, 7));
}

TEST_F(EcwRaster, AFileTheDecoderCannotOpenIsReported) {
  pv_test::MessageLog log;
  TLayer layer(nullptr, dir_.filePath("absent.ecw").toStdString(), counter_);
  EXPECT_EQ(layer.OpenLay(false), 0);
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{"Error | Could not open view for ECW file",
                                                       "Error | Ошибка открытия файла " +
                                                           dir_.filePath("absent.ecw").toStdString()}));
}

}  // namespace
}  // namespace polvex::testing
