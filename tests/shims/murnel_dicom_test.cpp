// The DICOM stand-in called directly: colour files open as usable colour
// images (one frame, not monochrome) rather than as unusable ones, and their
// frames come out as 24-bit rows; data sets without the file header open, and
// pixels no decoder takes or damaged JPEG frames have their own statuses.
#include "shims/dicom/murnel_dicom.h"
#include "support/bounded_child.h"
#include "tests/shims/gdal_handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct CloseImage {
  void operator()(void* image) const { CloseDicomImage(image); }
};
using Image = std::unique_ptr<void, CloseImage>;

Image Open(const std::string& path) { return Image(OpenDicomImage(path.c_str(), 0, 0, 0)); }

const std::string kRasters = std::string(FIXTURES_DIR) + "/rasters/";

TEST(MurnelDicom, ColourFilesAreUsableOneFrameColourImages) {
  struct Case {
    std::string path;
    int width, height;
  };
  // RGB rows as they are, and a JPEG-compressed YBR file.
  const Case cases[] = {{kRasters + "colour.dcm", 64, 32}, {shim_test::Fixture("colour_jpeg.dcm"), 16, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Image image = Open(c.path);
    ASSERT_TRUE(image);
    EXPECT_EQ(GetStatus(image.get()), 0);
    EXPECT_EQ(GetFrameCount(image.get()), 1);
    EXPECT_EQ(IsMonochrome(image.get()), 0);
    EXPECT_EQ(GetWidth(image.get()), c.width);
    EXPECT_EQ(GetHeight(image.get()), c.height);
    void* rows = nullptr;
    const uint32_t bytes = CreateWindowsDIB(image.get(), &rows, 0, 0, 24);
    EXPECT_EQ(bytes, static_cast<uint32_t>((c.width * 3 + 3) / 4 * 4 * c.height));
    std::free(rows);
  }
}

TEST(MurnelDicom, TheColoursOfAnRgbFileComeOutBlueGreenRed) {
  const Image image = Open(kRasters + "colour.dcm");
  ASSERT_TRUE(image);
  void* data = nullptr;
  ASSERT_GT(CreateWindowsDIB(image.get(), &data, 0, 0, 24), 0u);
  const std::unique_ptr<void, decltype(&std::free)> rows(data, &std::free);
  // Red 4 * column, green 8 * row, blue 128; the top row first.
  const auto* bytes = static_cast<const uint8_t*>(data);
  const int stride = 64 * 3;
  const int row = 3, column = 10;
  const uint8_t* pixel = bytes + row * stride + column * 3;
  EXPECT_EQ(pixel[0], 128);
  EXPECT_EQ(pixel[1], 8 * row);
  EXPECT_EQ(pixel[2], 4 * column);
}

TEST(MurnelDicom, GreyFilesStayMonochromeAndOtherFilesAreRefused) {
  const Image grey = Open(kRasters + "grey.dcm");
  ASSERT_TRUE(grey);
  EXPECT_EQ(GetStatus(grey.get()), 0);
  EXPECT_NE(IsMonochrome(grey.get()), 0);
  const Image bitmap = Open(kRasters + "grey.bmp");
  EXPECT_TRUE(!bitmap || GetStatus(bitmap.get()) != 0);
}

TEST(MurnelDicom, EachFileHasTheStatusOfWhatItsPixelsAre) {
  const struct {
    const char* name;
    int32_t status;  // DCMTK's: 0 usable, 4 an invalid value, 5 a value not supported
  } cases[] = {
      {"grey_dataset.dcm", 0},       // no preamble, "DICM" or meta group
      {"grey_jpeg_dataset.dcm", 0},  // the same, of JPEG-compressed pixels
      {"grey_j2k.dcm", 5},           // JPEG 2000, which no decoder here takes
      {"tem_marker.dcm", 4},         // a frame DCMTK's precision scan would never finish
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A child with a processor-time cap: a scan that never ends fails the case.
    const int exitCode = pv_test::RunBounded(
        [&] {
          const Image image = Open(kRasters + c.name);
          if (!image) return 1;
          if (GetStatus(image.get()) != c.status) return 10 + GetStatus(image.get());
          if (c.status == 0 && (!IsMonochrome(image.get()) || GetWidth(image.get()) != 64)) return 2;
          return 0;
        },
        uint64_t{512} << 20, 10);
    EXPECT_EQ(exitCode, 0) << "10 + the status it had; 137 when stopped for processor time";
  }
}

}  // namespace
