// Raster layers opened from pictures and raster tables: the fit to the
// control points, the extent, the picture box, the open failures and their
// messages, the reduction to 256 colours and the palette copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/model/rasters/raster_georef.h"
#include "kernel/model/rasters/raster_palette.h"
#include "support/current_folder.h"
#include "support/message_log.h"

namespace {

using polvex::FitControlPoints;
using polvex::TControlPoint;
using polvex::TFitOutcome;
using polvex::TLayer;
using polvex::TRasterFit;

TControlPoint Point(int column, int row, double x, double y) { return {{column, row}, {x, y}, ""}; }

// Each case lists its control points, the outcome the fit must report and, for fitted cases, the
// expected pixel size and origin. In "unit pixels", 10 columns span 10 map units across and 10
// rows span -10 units down, so pixels are 1 by -1 and pixel (0, 0) sits at the origin (100, 200).
// In "made square", the points give 2 units per pixel across and 1 down, and the expected 1.5 is
// their mean. The origin 5/3 is the mean of x - 1.5 * column over the three points (0, 5 and 0),
// and likewise for y. "wide raster" adds a far point that lies on the same unit-pixel grid.
TEST(RasterFit, ControlPointsGiveSquarePixelsAndTheOrigin) {
  const struct {
    const char* what;
    std::vector<TControlPoint> points;
    TFitOutcome outcome;
    TRasterFit fit;
  } cases[] = {
      {"unit pixels", {Point(0, 0, 100, 200), Point(10, 0, 110, 200), Point(0, 10, 100, 190)}, TFitOutcome::Fitted,
       {1, -1, 100, 200}},
      {"made square", {Point(0, 0, 0, 0), Point(10, 0, 20, 0), Point(0, 10, 0, -10)}, TFitOutcome::Fitted,
       {1.5, -1.5, 5.0 / 3, 5.0 / 3}},
      {"wide raster",
       {Point(50000, 0, 50100, 200), Point(50010, 0, 50110, 200), Point(50000, 10, 50100, 190),
        Point(49990, 40000, 50090, -39800)},
       TFitOutcome::Fitted,
       {1, -1, 100, 200}},
      {"two points", {Point(0, 0, 100, 200), Point(10, 10, 110, 190)}, TFitOutcome::TooFewPoints, {}},
      {"one column", {Point(5, 0, 0, 0), Point(5, 10, 0, 10), Point(5, 20, 0, 20)}, TFitOutcome::NoSpread, {}},
      {"y downwards", {Point(0, 0, 0, 0), Point(10, 0, 10, 0), Point(0, 10, 0, 10)}, TFitOutcome::YGrowsDownwards,
       {}},
  };
  // Only fitted cases compare the fit; the others leave their expected fit zeroed and skip it. The
  // origins are compared within 1e-9 because 5/3 has no exact double.
  for (const auto& c : cases) {
    TRasterFit fit;
    ASSERT_EQ(FitControlPoints(c.points, fit), c.outcome) << c.what;
    if (c.outcome != TFitOutcome::Fitted) continue;
    EXPECT_DOUBLE_EQ(fit.pixelWidth, c.fit.pixelWidth) << c.what;
    EXPECT_DOUBLE_EQ(fit.pixelHeight, c.fit.pixelHeight) << c.what;
    EXPECT_NEAR(fit.originX, c.fit.originX, 1e-9) << c.what;
    EXPECT_NEAR(fit.originY, c.fit.originY, 1e-9) << c.what;
  }
}

// Every picture and table is written into a fresh temporary folder. Open builds each layer with
// counter_ and checks OpenLay's result against expected, which is 1 unless a failure is wanted.
class RasterLayer : public ::testing::Test {
 protected:
  std::string Path(const QString& name) const { return dir_.filePath(name).toStdString(); }
  void SavePicture(const QString& name, int w, int h, QRgb colour = qRgb(10, 120, 230)) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(dir_.filePath(name)));
  }
  void WriteTable(const QString& name, const std::string& body) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each table gets the same header lines, and the body adds the File, Type and control-point
    // lines. The QFile closes when it leaves scope, so the table is complete on disk before Open
    // reads it.
    file.write(("!table\n!version 300\n!charset WindowsCyrillic\n\nDefinition Table\n" + body).c_str());
  }
  std::unique_ptr<TLayer> Open(const std::string& file, int expected = 1) {
    auto layer = std::make_unique<TLayer>(nullptr, file, counter_);
    EXPECT_EQ(layer->OpenLay(false), expected) << file;
    return layer;
  }

  QTemporaryDir dir_;
  int32_t counter_ = 0;
};

// A picture opened without a table gets one map unit per pixel, with a negative pixel height
// because rows run down while y runs up. Setting the box {10, 20, 50, 80} spreads 40 units over
// 400 columns (0.1) and 60 units over 300 rows (-0.2).
TEST_F(RasterLayer, APictureCoversItsPixelsAndTakesAPictureBox) {
  SavePicture("scan.png", 400, 300);
  auto layer = Open(Path("scan.png"));
  ASSERT_EQ(layer->IsRastr(), 1);
  const polvex::TRectD e = layer->Bounds().extent;
  EXPECT_EQ(e.xmin, 0);
  EXPECT_EQ(e.ymin, 0);
  EXPECT_EQ(e.xmax, 400);
  EXPECT_EQ(e.ymax, 300);
  EXPECT_EQ(layer->Raster().pixelWidth, 1);
  EXPECT_EQ(layer->Raster().pixelHeight, -1);

  ASSERT_EQ(polvex::SetRasterPictureBox(*layer, {10, 20, 50, 80}), 1);
  EXPECT_EQ(layer->Bounds().extent.xmin, 10);
  EXPECT_EQ(layer->Bounds().extent.ymax, 80);
  EXPECT_DOUBLE_EQ(layer->Raster().pixelWidth, 0.1);
  EXPECT_DOUBLE_EQ(layer->Raster().pixelHeight, -0.2);
  EXPECT_EQ(layer->Raster().rasterRect.xmax, 50);
}

// The points put pixel (0, 0) at (100, 200) with one unit per pixel, so a 40 x 30 picture reaches
// x 140 and y 200 - 30 = 170. The quoted picture name, which has a space, resolves to the table's
// own folder.
TEST_F(RasterLayer, ARasterTableIsPlacedByItsControlPoints) {
  SavePicture("my scan.jpg", 40, 30);
  WriteTable("scan.TAB",
             "File \"my scan.jpg\"\nType \"RASTER\"\n"
             "(100,200) (0,0) Label \"1\",\n(110,200) (10,0) Label \"2\",\n(100,190) (0,10) Label \"3\"\n"
             "CoordSys NonEarth Units \"m\"\nUnits \"m\"\n");
  auto layer = Open(Path("scan.TAB"));
  ASSERT_EQ(layer->IsRastr(), 1);
  EXPECT_EQ(layer->GetTabInfo()->file, Path("my scan.jpg"));
  EXPECT_EQ(layer->Raster().originX, 100);
  EXPECT_EQ(layer->Raster().originY, 200);
  EXPECT_EQ(layer->Bounds().extent.xmax, 140);
  EXPECT_EQ(layer->Bounds().extent.ymin, 170);
  EXPECT_EQ(layer->Raster().picture.size(), QSize(40, 30));
}

TEST_F(RasterLayer, TablesThatCannotBePlacedFailToOpen) {
  SavePicture("scan.jpg", 40, 30);
  const std::string file = Path("scan.jpg");
  const std::string yMessage =
      "Error | Программа пока не поддерживает возрастание y-координаты сверху вниз, измените контрольные точки для "
      "растра " + file;
  const struct {
    const char* points;
    std::vector<std::string> messages;
  } cases[] = {
      {"(100,200) (0,0) Label \"1\"\n(110,200) (10,0) Label \"2\"\n", {"Error | Ошибка открытия файла " + file}},
      {"(0,0) (0,0) Label \"1\"\n(10,0) (10,0) Label \"2\"\n(0,10) (0,10) Label \"3\"\n",
       {yMessage, "Error | Ошибка открытия файла " + file}},
  };
  // The first case has only two points and logs just the open failure. The second has y growing
  // with the row, so the y-direction message comes first. Both messages name the picture file, not
  // the table.
  for (const auto& c : cases) {
    WriteTable("scan.TAB", std::string("File \"scan.jpg\"\nType \"RASTER\"\n") + c.points);
    pv_test::MessageLog log;
    Open(Path("scan.TAB"), 0);
    EXPECT_EQ(log.NewLines(), c.messages) << c.points;
  }
}

TEST_F(RasterLayer, AnEcwFileNeedsItsDecoderAtEveryAttempt) {
  QFile ecw(dir_.filePath("scan.ecw"));
  ASSERT_TRUE(ecw.open(QIODevice::WriteOnly));
  ecw.close();
  const std::string missing =
      "Error | Ошибка открытия ECW библиотеки\\nУбедитесь в доступности файлов NCSEcw.dll, NCSUtil.dll, NCScnet.dll";
  // The decoder message is expected on each of two attempts, so a failed first load does not quiet
  // the second.
  for (int attempt = 0; attempt < 2; ++attempt) {
    pv_test::MessageLog log;
    auto layer = Open(Path("scan.ecw"), 0);
    EXPECT_EQ(log.NewLines(), (std::vector<std::string>{missing, "Error | Ошибка открытия файла " + Path("scan.ecw")}));
  }
}

// The first call, with 2 as its first argument, returns 0. Then (0, 0, 0) reduces the 30 x 30
// picture to 8-bit indices with a 256-entry palette. After that, neither a repeat of the same call
// nor one with 1 as its first argument reports success.
TEST_F(RasterLayer, ReductionReplacesThePictureOnceAndKeepsItsPalette) {
  SavePicture("scan.png", 30, 30, qRgb(255, 255, 255));
  auto layer = Open(Path("scan.png"));
  EXPECT_EQ(polvex::ConvertRastrToIndexColors(*layer, 2, 256, 1), 0);
  ASSERT_EQ(polvex::ConvertRastrToIndexColors(*layer, 0, 0, 0), 1);
  EXPECT_EQ(layer->Raster().picture.format(), QImage::Format_Indexed8);
  EXPECT_EQ(layer->Raster().picture.pixelIndex(3, 3), 215);
  EXPECT_EQ(layer->Raster().palette.size(), 256);
  EXPECT_EQ(polvex::ConvertRastrToIndexColors(*layer, 0, 0, 0), 0);
  EXPECT_EQ(polvex::ConvertRastrToIndexColors(*layer, 1, 256, 1), 0);
}

// 20 x 20 = 400 pixels is below the 600 the message names, so the picture keeps its RGB32 format.
// Calls with 0 or 257 as the second argument also return 0.
TEST_F(RasterLayer, ARefusedPictureIsLeftUnchanged) {
  SavePicture("scan.png", 20, 20);
  auto layer = Open(Path("scan.png"));
  pv_test::MessageLog log;
  EXPECT_EQ(polvex::ConvertRastrToIndexColors(*layer, 1, 256, 1), 0);
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"Error | Pic too small: must have at least 600 pixels"});
  EXPECT_EQ(layer->Raster().picture.format(), QImage::Format_RGB32);
  EXPECT_EQ(polvex::ConvertRastrToIndexColors(*layer, 1, 0, 1), 0);
  EXPECT_EQ(polvex::ConvertRastrToIndexColors(*layer, 1, 257, 1), 0);
}

// While the copy is written, the current folder is another empty temporary folder. It stays empty,
// and scan_pal.BMP appears next to scan.jpg. A directory created under that name then makes the
// write return 0.
TEST_F(RasterLayer, ThePaletteCopyIsWrittenBesideTheRasterOnly) {
  SavePicture("scan.jpg", 30, 30);
  auto layer = Open(Path("scan.jpg"));
  ASSERT_EQ(polvex::ConvertRastrToIndexColors(*layer, 0, 0, 0), 1);
  QTemporaryDir elsewhere;
  {
    pv_test::ScopedCurrentFolder current(elsewhere.path().toStdString());
    ASSERT_EQ(polvex::WriteIndexRastrToFile(*layer), 1);
  }
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
  const QImage copy(dir_.filePath("scan_pal.BMP"));
  ASSERT_EQ(copy.size(), QSize(30, 30));
  EXPECT_EQ(copy.format(), QImage::Format_Indexed8);

  // A folder in the copy's place: nothing can be written there.
  ASSERT_TRUE(QFile::remove(dir_.filePath("scan_pal.BMP")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("scan_pal.BMP"));
  EXPECT_EQ(polvex::WriteIndexRastrToFile(*layer), 0);
}

}  // namespace
