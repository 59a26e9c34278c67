// The raster exports as a host calls them through the library: a raster
// layer reduced to 256 colours, and its palette copy written beside its file.
#include "polvex.h"
#include "support/host_objects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

using pv::test::AsPicture;

// The four opaque colours of the picture's quarters; the tests below look up the same colours by
// quarter number q = (row half) * 2 + (column half).
constexpr QRgb kWhite = 0xFFFFFFFF, kInk = 0xFF1A1B80, kBlack = 0xFF000000, kOrange = 0xFFC86432;

// A hostless view holding scan.bmp, a 24-bit 32 x 32 picture of four flat
// quarters, in a folder of its own.
class RasterInterface : public ::testing::Test {
 protected:
  // Only the view is drawn onto surface. The picture itself is a separate 32 x 32 image whose
  // pixel (x, y) takes quarters[(y / 16) * 2 + x / 16], so (20, 3) gets index 1, kInk, and (3, 20)
  // gets index 2, kBlack.
  RasterInterface() : surface(200, 100, QImage::Format_RGB32) {
    view = CreateMapViewByCanvas(AsPicture(&surface));
    QImage picture(32, 32, QImage::Format_RGB888);
    const QRgb quarters[] = {kWhite, kInk, kBlack, kOrange};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) picture.setPixel(x, y, quarters[(y / 16) * 2 + x / 16]);
    raster = dir.filePath("scan.bmp").toStdString();
    EXPECT_TRUE(picture.save(QString::fromStdString(raster), "BMP"));
  }
  // The destructor body runs before any member is destroyed, so the view is freed while the
  // temporary folder and its files still exist.
  ~RasterInterface() override { MapFree(view); }
  // In every test scan.bmp is the first layer added, so the calls below reach it as layer index 0.
  void AddRaster() { ASSERT_TRUE(AddLayer(view, raster.c_str())); }
  // The palette copy sits beside the raster as its base name with _pal and an upper-case BMP
  // extension; if the file is missing, the QImage is null.
  QImage Copy() const { return QImage(dir.filePath("scan_pal.BMP")); }
  // Only plain files are listed, so a directory in the folder never shows up here.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }

  QImage surface;
  PvMapView* view = nullptr;
  QTemporaryDir dir;
  std::string raster;
};

// Method 0 reduces the raster the first time; the second call returns 0 because the layer already
// has a palette.
TEST_F(RasterInterface, TheColourCubeReducesTheRasterOnceAndItsCopyIsWrittenBesideIt) {
  AddRaster();
  EXPECT_EQ(ConvertRastrToIndexColors(view, 0, 0, 256, 1), 1);
  EXPECT_EQ(ConvertRastrToIndexColors(view, 0, 0, 256, 1), 0);  // it has a palette now
  ASSERT_EQ(WriteIndexRastrToFile(view, 0), 1);
  EXPECT_EQ(Files(), QStringList({"scan.bmp", "scan_pal.BMP"}));
  const QImage copy = Copy();
  ASSERT_EQ(copy.size(), QSize(32, 32));
  EXPECT_EQ(copy.format(), QImage::Format_Indexed8);
  EXPECT_EQ(copy.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(copy.pixel(20, 3), qRgb(0, 51, 102));  // levels (0, 1, 2)
  EXPECT_EQ(copy.pixel(3, 20), qRgb(0, 0, 0));
  // Orange (200, 100, 50) lands on (204, 102, 51), and for this pixel each channel goes to its
  // nearest multiple of 51.
  EXPECT_EQ(copy.pixel(20, 20), qRgb(204, 102, 51));
}

// Method 1 with 236 colours fills entries 236 to 255 with black. Each flat quarter must still come
// back within 1 per channel.
TEST_F(RasterInterface, NeuQuantKeepsTheFourColoursAndLeavesTheUnusedEntriesBlack) {
  AddRaster();
  ASSERT_EQ(ConvertRastrToIndexColors(view, 0, 1, 236, 1), 1);
  ASSERT_EQ(WriteIndexRastrToFile(view, 0), 1);
  const QImage copy = Copy();
  ASSERT_EQ(copy.format(), QImage::Format_Indexed8);
  ASSERT_EQ(copy.colorCount(), 256);
  for (int i = 236; i < 256; ++i) EXPECT_EQ(copy.colorTable()[i], kBlack) << i;
  const QRgb quarters[] = {kWhite, kInk, kBlack, kOrange};
  for (int q = 0; q < 4; ++q) {
    // Samples pixel 5 in from each quarter's corner; for example, q = 3 reads (21, 21).
    const QRgb got = copy.pixel((q % 2) * 16 + 5, (q / 2) * 16 + 5);
    EXPECT_NEAR(qRed(got), qRed(quarters[q]), 1) << q;
    EXPECT_NEAR(qGreen(got), qGreen(quarters[q]), 1) << q;
    EXPECT_NEAR(qBlue(got), qBlue(quarters[q]), 1) << q;
  }
}

TEST_F(RasterInterface, RefusedCallsChangeNothing) {
  AddRaster();
  // The vector layer becomes index 1, so index 2 lies past the end of the two-layer list.
  ASSERT_GE(CreateLay(view, "plain", 0, 0, 100, 50, 2, 0, 0, nullptr, 0), 0);
  struct Case {
    const char* what;
    std::function<pv_bool()> call;
  };
  const std::vector<Case> cases = {
      {"index -1", [&] { return ConvertRastrToIndexColors(view, -1, 0, 256, 1); }},
      {"index past the list", [&] { return ConvertRastrToIndexColors(view, 2, 0, 256, 1); }},
      {"a vector layer", [&] { return ConvertRastrToIndexColors(view, 1, 0, 256, 1); }},
      {"method 2", [&] { return ConvertRastrToIndexColors(view, 0, 2, 256, 1); }},
      {"no colours", [&] { return ConvertRastrToIndexColors(view, 0, 1, 0, 1); }},
      {"257 colours", [&] { return ConvertRastrToIndexColors(view, 0, 1, 257, 1); }},
      {"copy of index -1", [&] { return WriteIndexRastrToFile(view, -1); }},
      {"copy of index past the list", [&] { return WriteIndexRastrToFile(view, 2); }},
      {"copy of a vector layer", [&] { return WriteIndexRastrToFile(view, 1); }},
      {"no null view", [&] { return ConvertRastrToIndexColors(nullptr, 0, 0, 256, 1); }},
      {"no copy for a null view", [&] { return WriteIndexRastrToFile(nullptr, 0); }},
  };
  // Every case must return 0 and write no copy; the final reduction returning 1 shows that none of
  // them gave the raster a palette.
  for (const Case& c : cases) EXPECT_EQ(c.call(), 0) << c.what;
  EXPECT_EQ(Files(), QStringList({"scan.bmp"}));
  // The picture is still the full-colour one.
  EXPECT_EQ(ConvertRastrToIndexColors(view, 0, 0, 256, 1), 1);
}

TEST_F(RasterInterface, ACopyThatCannotBeWrittenGivesZero) {
  AddRaster();
  // A directory that already has the copy's name stops the copy from being written, and Files()
  // still lists only the raster.
  ASSERT_TRUE(QDir(dir.path()).mkdir("scan_pal.BMP"));
  ASSERT_EQ(ConvertRastrToIndexColors(view, 0, 0, 256, 1), 1);
  EXPECT_EQ(WriteIndexRastrToFile(view, 0), 0);
  EXPECT_EQ(Files(), QStringList({"scan.bmp"}));
}

}  // namespace
