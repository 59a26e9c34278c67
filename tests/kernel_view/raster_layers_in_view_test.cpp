// Raster layers in a view: DICOM pictures through the stand-in library (grey
// frames as picture rows, the frame count, layers made of them), the palette
// copies the view's RasterPalette asks for, and the view's imaging-library flag.
#include "kernel/codecs/dicom_frame.h"
#include "kernel/model/layer.h"
#include "kernel/view/layers/format_libraries.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "support/message_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>

namespace {

using polvex::TMapView;

const std::string kRasters = std::string(FIXTURES_DIR) + "/rasters/";
const std::string kShims = std::string(FIXTURES_DIR) + "/shims/";

// Each test gets a fresh 200 by 100 host widget with a view on it; view_ is declared after host_,
// so it is destroyed first.
class DicomRasters : public ::testing::Test {
 protected:
  DicomRasters() {
    host_.resize(200, 100);
    view_ = TMapView::CreateOnWidget(&host_, nullptr, false);
  }
  // Loads the DICOM library into the view on every call, then decodes one zero-based frame; a null
  // image means the frame could not be given.
  QImage Frame(const std::string& name, int frame) {
    EXPECT_TRUE(view_->Libraries().LoadMurnel(*view_));
    return polvex::LoadDicomFrame(view_->Libraries().Dicom(), kRasters + name, frame);
  }

  QWidget host_;
  std::unique_ptr<TMapView> view_;
};

TEST_F(DicomRasters, AGreyFrameComesTopRowFirstSpreadOverTheWholeRange) {
  const QImage frame = Frame("grey.dcm", 0);
  ASSERT_EQ(frame.size(), QSize(64, 32));
  // The grid's rows are 8 * row: the window spreads 0 .. 248 over 0 .. 255.
  for (int x : {0, 33, 63}) {
    EXPECT_EQ(frame.pixel(x, 0), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(x, 31), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(frame.pixel(x, 16)), qGreen(frame.pixel(x, 16)));
  }
  // Neighbouring rows rise strictly, so no two of the 32 rows share a shade.
  EXPECT_LT(qRed(frame.pixel(5, 10)), qRed(frame.pixel(5, 11)));
}

// JPEG is lossy here, so the ends are checked within a margin of 16 instead of exactly 0 and 255.
TEST_F(DicomRasters, JpegCompressedFramesDecodeToo) {
  const QImage frame = Frame("grey_jpeg.dcm", 0);
  ASSERT_EQ(frame.size(), QSize(64, 32));
  EXPECT_LT(qRed(frame.pixel(20, 0)), 16);
  EXPECT_GT(qRed(frame.pixel(20, 31)), 239);
}

// A frame index past the last frame gives null, just as a colour or non-DICOM file does;
// two_frames.dcm is checked at both indices.
TEST_F(DicomRasters, ColourImagesMissingFramesAndOtherFilesGiveNothing) {
  EXPECT_TRUE(Frame("colour.dcm", 0).isNull());
  EXPECT_TRUE(Frame("grey.dcm", 1).isNull());
  EXPECT_TRUE(Frame("grey.bmp", 0).isNull());
  const QImage second = Frame("two_frames.dcm", 1);
  ASSERT_EQ(second.size(), QSize(16, 16));
  EXPECT_EQ(second.pixel(0, 0), qRgb(255, 255, 255));  // the negative of the first frame
  EXPECT_EQ(Frame("two_frames.dcm", 0).pixel(0, 0), qRgb(0, 0, 0));
}

// The count is read even where no frame can be decoded, so colour files report 1; a file that is
// no DICOM gives -1.
TEST_F(DicomRasters, FrameCounts) {
  EXPECT_EQ(polvex::DicomFrameCount(*view_, kRasters + "two_frames.dcm"), 2);
  EXPECT_EQ(polvex::DicomFrameCount(*view_, kRasters + "grey.dcm"), 1);
  EXPECT_EQ(polvex::DicomFrameCount(*view_, kRasters + "colour.dcm"), 1);
  EXPECT_EQ(polvex::DicomFrameCount(*view_, kShims + "colour_jpeg.dcm"), 1);
  EXPECT_EQ(polvex::DicomFrameCount(*view_, kRasters + "grey.bmp"), -1);
}

// The layer's extent is the picture's size in pixels, 64 by 32; the refused colour file adds
// nothing, leaving one layer.
TEST_F(DicomRasters, AGreyFileBecomesARasterLayerAndAColourOneIsRefusedAsNotShown) {
  pv_test::MessageLog log;
  ASSERT_TRUE(polvex::AddLayer(*view_, kRasters + "grey.dcm"));
  const polvex::TLayer& layer = *view_->LayerAt(0);
  EXPECT_EQ(layer.IsRastr(), 1);
  EXPECT_EQ(layer.Raster().picture.size(), QSize(64, 32));
  EXPECT_EQ(layer.Bounds().extent.xmax, 64);
  EXPECT_EQ(layer.Bounds().extent.ymax, 32);
  EXPECT_TRUE(log.NewLines().empty());

  EXPECT_FALSE(polvex::AddLayer(*view_, kRasters + "colour.dcm"));
  EXPECT_EQ(log.NewLines(),
            std::vector<std::string>{"Error | Неподдерживаемый вид изображения в файле " + kRasters + "colour.dcm"});
  EXPECT_EQ(view_->LayerCount(), 1);
}

// The library's answers, with the kernel's reading of a colour frame between them.
struct DicomAnswers {
  // The lambdas below convert to plain function pointers and cannot capture, so the real calls and
  // the recorded answers live in static members.
  static inline polvex::DicomCalls real;
  static inline int32_t status = -1, monochrome = -1;
  static inline bool rowsAsked = false;
};

// Wraps three library calls to see where decoding stops: status and monochrome are both answered
// with 0, and the rows are never asked for.
TEST_F(DicomRasters, AColourFrameIsRefusedByTheMonochromeTestNotAsUnusable) {
  ASSERT_TRUE(view_->Libraries().LoadMurnel(*view_));
  DicomAnswers::real = view_->Libraries().Dicom();
  polvex::DicomCalls watched = DicomAnswers::real;
  watched.GetStatus = [](void* image) { return DicomAnswers::status = DicomAnswers::real.GetStatus(image); };
  watched.IsMonochrome = [](void* image) {
    return DicomAnswers::monochrome = DicomAnswers::real.IsMonochrome(image);
  };
  watched.CreateWindowsDIB = [](void* image, void** data, uint32_t size, uint32_t frame, int32_t bits) {
    DicomAnswers::rowsAsked = true;
    return DicomAnswers::real.CreateWindowsDIB(image, data, size, frame, bits);
  };
  for (const std::string& file : {kRasters + "colour.dcm", kShims + "colour_jpeg.dcm"}) {
    SCOPED_TRACE(file);
    // Reset to -1 and false before each file, so an answer left by the previous file cannot pass.
    DicomAnswers::status = DicomAnswers::monochrome = -1;
    DicomAnswers::rowsAsked = false;
    EXPECT_TRUE(polvex::LoadDicomFrame(watched, file, 0).isNull());
    EXPECT_EQ(DicomAnswers::status, 0);
    EXPECT_EQ(DicomAnswers::monochrome, 0);
    EXPECT_FALSE(DicomAnswers::rowsAsked);
  }
  // As a layer it is refused as a picture of a kind not shown.
  pv_test::MessageLog log;
  EXPECT_FALSE(polvex::AddLayer(*view_, kShims + "colour_jpeg.dcm"));
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"Error | Неподдерживаемый вид изображения в файле " + kShims +
                                                     "colour_jpeg.dcm"});
}

// With RasterPalette 2, a loaded colour bitmap becomes an 8-bit indexed picture whose entries 236
// to 255 are black, and a copy named with _pal is written beside it.
TEST_F(DicomRasters, WithRasterPaletteTwoAPictureIsReducedOnLoadingAndItsCopyWritten) {
  TMapViewParam p;
  GetMapViewParam(*view_, p);
  p.RasterPalette = 2;
  SetMapViewParam(*view_, p);
  QTemporaryDir dir;
  // The bitmap is copied into a temporary folder, so the written copy lands there and the count of
  // two files checks that nothing else is written.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(kRasters + "colour.bmp"), dir.filePath("colour.bmp")));
  ASSERT_TRUE(polvex::AddLayer(*view_, dir.filePath("colour.bmp").toStdString()));
  const QImage& picture = view_->LayerAt(0)->Raster().picture;
  ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
  for (int i = 236; i < 256; ++i) EXPECT_EQ(picture.colorTable()[i], qRgb(0, 0, 0)) << i;
  const QImage copy(dir.filePath("colour_pal.BMP"));
  EXPECT_EQ(copy.size(), QSize(64, 32));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(DicomRasters, TheFirstPictureDecodedByTheImagingLibraryStartsItAndTheTearDownStopsIt) {
  // A reference into the view's library state, so each check reads the flag as it stands after the
  // step before.
  int32_t& started = view_->Libraries().GdiplusStarted();
  EXPECT_EQ(started, 0);
  ASSERT_TRUE(polvex::AddLayer(*view_, kRasters + "grey.bmp"));  // bitmaps are read without it
  EXPECT_EQ(started, 0);
  ASSERT_TRUE(polvex::AddLayer(*view_, kRasters + "grey.gif"));
  EXPECT_EQ(started, 1);
  // A later TIFF leaves the flag at 1, and DeInit brings it back to 0.
  ASSERT_TRUE(polvex::AddLayer(*view_, kRasters + "colour.tif"));
  EXPECT_EQ(started, 1);
  ASSERT_TRUE(view_->DeInit());
  EXPECT_EQ(started, 0);
}

}  // namespace
