// Raster layers of pictures the decoders cannot give: a file of a kind they
// do not take (floating-point or 32-bit TIFF samples, JPEG 2000 DICOM, colour
// DICOM, DICOM without pixels) is told apart from a damaged one, a DICOM data
// set without its file header opens, 32-bit samples of a big-endian file are
// read in their order, and a JPEG frame whose markers would hold DCMTK's
// precision scan forever is refused as damaged.
#include "kernel/model/layer.h"
#include "kernel/view/layers/format_libraries.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "support/bounded_child.h"
#include "support/message_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using polvex::TMapView;

const std::string kRasters = std::string(FIXTURES_DIR) + "/rasters/";
const std::string kDicomKinds = std::string(FIXTURES_DIR) + "/dicom_kinds/";
const std::string kNotSupported = "Error | Неподдерживаемый вид изображения в файле ";
const std::string kOpenError = "Error | Ошибка открытия файла ";

// A file and the message that refuses it.
struct Refusal {
  std::string file, message;
};

class PictureKindRefusals : public ::testing::Test {
 protected:
  PictureKindRefusals() {
    host_.resize(200, 100);
    view_ = TMapView::CreateOnWidget(&host_, nullptr, false);
  }
  // The first `bytes` bytes of a fixture, under a name of the temporary folder.
  std::string CutCopy(const std::string& fixture, qint64 bytes, const QString& name) {
    QFile from(QString::fromStdString(kRasters + fixture));
    EXPECT_TRUE(from.open(QIODevice::ReadOnly));
    QFile to(dir_.filePath(name));
    EXPECT_TRUE(to.open(QIODevice::WriteOnly));
    to.write(from.read(bytes));
    return dir_.filePath(name).toStdString();
  }

  // Each file is refused with its message and leaves no layer behind.
  template <size_t N>
  void ExpectRefused(const Refusal (&cases)[N]) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.file);
      pv_test::MessageLog log;
      EXPECT_FALSE(polvex::AddLayer(*view_, c.file));
      EXPECT_EQ(log.NewLines(), std::vector<std::string>{c.message + c.file});
      EXPECT_EQ(view_->LayerCount(), 0);
    }
  }

  QTemporaryDir dir_;
  QWidget host_;
  std::unique_ptr<TMapView> view_;
};

TEST_F(PictureKindRefusals, KindsNoDecoderTakesAreToldApartFromDamagedFiles) {
  const std::string truncatedTiff = CutCopy("colour.tif", 300, "cut.tif");
  const std::string truncatedFloat = CutCopy("grey_float.tif", 6, "cut_float.tif");
  const std::string truncatedDicom = CutCopy("grey.dcm", 400, "cut.dcm");
  const std::string bitmapAsDicom = CutCopy("grey.bmp", 1 << 20, "bitmap.dcm");
  const Refusal cases[] = {
      {kRasters + "grey_float.tif", kNotSupported},
      {kRasters + "grey_int32.tif", kNotSupported},
      {kRasters + "grey_j2k.dcm", kNotSupported},
      {truncatedTiff, kOpenError},
      {truncatedFloat, kOpenError},  // too short to tell its samples
      {truncatedDicom, kOpenError},
      {bitmapAsDicom, kOpenError},
  };
  ExpectRefused(cases);
}

TEST_F(PictureKindRefusals, ColourDicomAndDicomWithoutPixelsAreKindsNotShown) {
  const std::string truncatedDose = CutCopy("../dicom_kinds/dose32_le.dcm", 600, "cut_dose.dcm");
  const Refusal cases[] = {
      {kRasters + "colour.dcm", kNotSupported},          // RGB
      {kDicomKinds + "ybr.dcm", kNotSupported},          // YBR_FULL
      {kDicomKinds + "palette.dcm", kNotSupported},      // PALETTE COLOR
      {kDicomKinds + "ecg.dcm", kNotSupported},          // a waveform
      {kDicomKinds + "sr.dcm", kNotSupported},           // a structured report
      {kDicomKinds + "rtstruct.dcm", kNotSupported},     // an RT structure set
      {truncatedDose, kOpenError},                       // a picture cut short stays damaged
  };
  ExpectRefused(cases);
}

TEST_F(PictureKindRefusals, ThirtyTwoBitSamplesOfABigEndianFileAreReadInTheirOrder) {
  // The same dose, 70001 * (8 * row + column), in either byte order.
  ASSERT_TRUE(polvex::AddLayer(*view_, kDicomKinds + "dose32_le.dcm"));
  ASSERT_TRUE(polvex::AddLayer(*view_, kDicomKinds + "dose32_be.dcm"));
  const QImage little = view_->LayerAt(0)->Raster().picture;
  const QImage big = view_->LayerAt(1)->Raster().picture;
  ASSERT_EQ(little.size(), QSize(8, 4));
  ASSERT_EQ(big.size(), little.size());
  int previous = -1;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(big.pixel(x, y), little.pixel(x, y));
      EXPECT_GT(qGray(big.pixel(x, y)), previous);
      previous = qGray(big.pixel(x, y));
    }
  }
  EXPECT_EQ(big.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(big.pixel(7, 3), qRgb(255, 255, 255));
}

TEST_F(PictureKindRefusals, DataSetsWithoutTheFileHeaderOpenAsTheWholeFilesDo) {
  ASSERT_TRUE(polvex::AddLayer(*view_, kRasters + "grey.dcm"));
  const QImage whole = view_->LayerAt(0)->Raster().picture;
  ASSERT_EQ(whole.size(), QSize(64, 32));
  for (const std::string name : {"grey_dataset.dcm", "grey_jpeg_dataset.dcm"}) {
    SCOPED_TRACE(name);
    pv_test::MessageLog log;
    ASSERT_TRUE(polvex::AddLayer(*view_, kRasters + name));
    EXPECT_TRUE(log.NewLines().empty());
    const QImage bare = view_->LayerAt(view_->LayerCount() - 1)->Raster().picture;
    ASSERT_EQ(bare.size(), whole.size());
    // The JPEG copy is lossy: its rows are near the uncompressed ones.
    for (int y : {0, 13, 31}) EXPECT_NEAR(qRed(bare.pixel(40, y)), qRed(whole.pixel(40, y)), 6) << y;
  }
  EXPECT_EQ(polvex::DicomFrameCount(*view_, kRasters + "grey_dataset.dcm"), 1);
}

// DCMTK looks for the frame header by walking the markers of the first
// fragment, and never steps over a TEM marker: the file must be refused before
// that walk, in a child process that a processor-time cap stops otherwise.
TEST_F(PictureKindRefusals, AJpegFrameThatWouldHoldThePrecisionScanIsRefusedAsDamaged) {
  const std::string file = kRasters + "tem_marker.dcm";
  const int exitCode = pv_test::RunBounded(
      [&] {
        pv_test::MessageLog log;
        if (polvex::AddLayer(*view_, file)) return 1;
        if (log.NewLines() != std::vector<std::string>{kOpenError + file}) return 2;
        return polvex::DicomFrameCount(*view_, file) == -1 ? 0 : 3;
      },
      uint64_t{512} << 20, 10);
  EXPECT_EQ(exitCode, 0) << "137: stopped for processor time";
}

}  // namespace
