// Pictures of raster layers decoded from files and buffers: composed over
// their first pixel, opaque, and null for bytes that are no picture.
#include "kernel/codecs/picture_hbitmap.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <string>

#include "support/message_log.h"

namespace {

using polvex::LoadPictureBufferAsHBitmap;
using polvex::LoadPictureFileAsHBitmap;

const std::string kRasters = std::string(FIXTURES_DIR) + "/rasters/";

// Encodes the picture as PNG in memory, so the buffer loader gets the same bytes that the file
// test saves.
QByteArray PngBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

TEST(RasterPictures, TransparentPixelsTakeTheColourOfTheFirstPixel) {
  QImage picture(4, 3, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 255, 255));
  // The first pixel is red, the colour that transparent pixels are composed over.
  picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
  picture.setPixel(2, 1, qRgba(0, 255, 0, 0));    // fully transparent
  picture.setPixel(3, 2, qRgba(0, 255, 0, 128));  // half
  QTemporaryDir dir;
  const std::string file = dir.filePath("red.png").toStdString();
  ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
  int32_t started = 0;
  const QImage decoded = LoadPictureFileAsHBitmap(&started, file);
  // The file load sets started to 1. Later calls pass nullptr instead of a counter.
  EXPECT_EQ(started, 1);
  ASSERT_EQ(decoded.size(), QSize(4, 3));
  EXPECT_FALSE(decoded.hasAlphaChannel());
  // The fully transparent pixel shows the first pixel's red, while the opaque blue one below is
  // unchanged.
  EXPECT_EQ(decoded.pixel(2, 1), qRgb(255, 0, 0));
  EXPECT_EQ(decoded.pixel(1, 1), qRgb(0, 0, 255));
  // Green at alpha 128 over red gives about 255 × 127/255 = 127 red and 255 × 128/255 = 128 green,
  // hence the tolerance of 1.
  EXPECT_NEAR(qRed(decoded.pixel(3, 2)), 127, 1);
  EXPECT_NEAR(qGreen(decoded.pixel(3, 2)), 128, 1);

  const QByteArray bytes = PngBytes(picture);
  const QImage fromBuffer =
      LoadPictureBufferAsHBitmap(nullptr, reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
  // Decoding the same bytes from a buffer gives the same image as decoding them from the file.
  EXPECT_EQ(fromBuffer, decoded);
}

TEST(RasterPictures, GifAndTiffFixturesDecode) {
  const QImage gif = LoadPictureFileAsHBitmap(nullptr, kRasters + "grey.gif");
  ASSERT_EQ(gif.size(), QSize(64, 32));
  EXPECT_EQ(gif.pixel(10, 3), qRgb(24, 24, 24));
  const QImage tif = LoadPictureFileAsHBitmap(nullptr, kRasters + "colour.tif");
  ASSERT_EQ(tif.size(), QSize(64, 32));
  EXPECT_EQ(tif.pixel(10, 5), qRgb(40, 40, 128));
}

TEST(RasterPictures, BytesThatAreNoPictureGiveNothingAndNoMessage) {
  pv_test::MessageLog log;
  const char junk[] = "this is not a picture at all";
  // sizeof junk counts the closing zero byte, so all 29 bytes are passed.
  EXPECT_TRUE(LoadPictureBufferAsHBitmap(nullptr, reinterpret_cast<const uint8_t*>(junk), sizeof junk).isNull());
  EXPECT_TRUE(LoadPictureBufferAsHBitmap(nullptr, nullptr, 0).isNull());
  QTemporaryDir dir;
  EXPECT_TRUE(LoadPictureFileAsHBitmap(nullptr, dir.filePath("absent.png").toStdString()).isNull());
  // None of the three failures logs a message.
  EXPECT_TRUE(log.NewLines().empty());
}

}  // namespace
