// Pictures large enough to get memory of their own behave as any picture:
// every row writable, copies that outlive the original, writes to a copy that
// leave the original alone. Filled pictures come with the size, format and
// fill asked for, whether or not one was made ready before.
#include "platform/large_image.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Most of these pictures are large enough to get memory of their own, while 40x30 is a plain
// picture checked in the same way.
TEST(LargeImage, RowsCopiesAndWritesBehaveAsInAPlainPicture) {
  struct Case {
    QSize size;
    QImage::Format format;
  };
  for (const Case& c : {Case{{3001, 2000}, QImage::Format_RGB32}, Case{{2000, 1600}, QImage::Format_RGB32},
                        Case{{1001, 701}, QImage::Format_ARGB32_Premultiplied}, Case{{40, 30}, QImage::Format_RGB32}}) {
    QImage copy;
    {
      QImage picture = platform::MakeLargeImage(c.size.width(), c.size.height(), c.format);
      ASSERT_EQ(picture.size(), c.size);
      ASSERT_EQ(picture.format(), c.format);
      // Rows are packed at four bytes per pixel, with no padding.
      EXPECT_EQ(picture.bytesPerLine(), c.size.width() * 4);
      for (int y = 0; y < c.size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Each pixel holds its x and y modulo 256 in red and green, so a wrong row or column shows
        // up as a wrong colour.
        for (int x = 0; x < c.size.width(); ++x) row[x] = qRgb(x & 255, y & 255, 7);
      }
      // The copy is taken while picture is alive, and it must still hold the data after picture
      // goes out of scope.
      copy = picture;
      QImage written = picture;
      // Painting on the shared `written` detaches it, so picture keeps its original first pixel.
      QPainter(&written).fillRect(0, 0, 1, 1, QColor(1, 2, 3));
      EXPECT_EQ(written.pixel(0, 0), qRgb(1, 2, 3));
      EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 7));
    }
    const int right = c.size.width() - 1, bottom = c.size.height() - 1;
    // After the block only the copy holds the data. The far corner shows that the last row
    // survived.
    EXPECT_EQ(copy.pixel(right, bottom), qRgb(right & 255, bottom & 255, 7)) << c.size.width();
    EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 7));
  }
}

TEST(LargeImage, FilledPicturesHaveTheRequestedSizeFormatAndFillWhateverWasPrepared) {
  struct Case {
    const char* what;
    QSize prepared;  // nothing prepared when empty
    QRgb preparedFill;
    QSize wanted;
    QImage::Format format;
    QRgb fill;
  };
  const QRgb paper = qRgb(0xe8, 0xe4, 0xd8), white = qRgb(255, 255, 255);
  for (const Case& c : {
           Case{"nothing prepared", {}, 0, {2000, 1600}, QImage::Format_RGB32, paper},
           Case{"prepared as asked", {1699, 942}, paper, {1699, 942}, QImage::Format_RGB32, paper},
           Case{"prepared at another size", {2000, 1600}, paper, {1699, 942}, QImage::Format_RGB32, paper},
           Case{"prepared with another fill", {1699, 942}, white, {1699, 942}, QImage::Format_RGB32, paper},
           Case{"prepared in another format", {1699, 942}, paper, {1699, 942}, QImage::Format_ARGB32, paper},
           Case{"small and prepared", {40, 30}, white, {40, 30}, QImage::Format_RGB32, white},
       }) {
    // The preparation is always in RGB32, so the ARGB32 case asks for a format other than the one
    // prepared.
    if (!c.prepared.isEmpty())
      platform::PrepareFilledImage(c.prepared.width(), c.prepared.height(), QImage::Format_RGB32, c.preparedFill);
    QImage picture = platform::MakeFilledImage(c.wanted.width(), c.wanted.height(), c.format, c.fill);
    ASSERT_EQ(picture.size(), c.wanted) << c.what;
    ASSERT_EQ(picture.format(), c.format) << c.what;
    const QRgb expected = c.format == QImage::Format_RGB32 ? c.fill : c.fill | 0xff000000u;
    const int right = c.wanted.width() - 1, bottom = c.wanted.height() - 1;
    for (const QPoint at : {QPoint(0, 0), QPoint(right, 0), QPoint(right / 2, bottom / 2), QPoint(right, bottom)})
      EXPECT_EQ(picture.pixel(at), expected) << c.what << " at " << at.x() << "," << at.y();
    // The picture is the caller's own: writing to it leaves the next one alone.
    QPainter(&picture).fillRect(0, 0, 1, 1, QColor(1, 2, 3));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(1, 2, 3)) << c.what;
  }
  // Whatever was taken or let go, the next preparation is made and taken.
  platform::PrepareFilledImage(300, 200, QImage::Format_RGB32, white);
  const QImage next = platform::MakeFilledImage(300, 200, QImage::Format_RGB32, white);
  EXPECT_EQ(next.pixel(0, 0), white);
  EXPECT_EQ(next.pixel(299, 199), white);
}

TEST(LargeImage, EmptyOrImpossibleSizesGiveANullFilledPicture) {
  // A zero-width picture cannot be made, whether or not one was prepared.
  platform::PrepareFilledImage(0, 10, QImage::Format_RGB32, 0);
  EXPECT_TRUE(platform::MakeFilledImage(0, 10, QImage::Format_RGB32, 0).isNull());
  EXPECT_TRUE(platform::MakeFilledImage(10, -1, QImage::Format_RGB32, 0).isNull());
  // At 2^30 by 2^30 pixels of four bytes, the picture would need 2^62 bytes, so no picture can be
  // made.
  EXPECT_TRUE(platform::MakeFilledImage(1 << 30, 1 << 30, QImage::Format_RGB32, 0).isNull());
}

TEST(LargeImage, EmptyOrImpossibleSizesGiveANullPicture) {
  EXPECT_TRUE(platform::MakeLargeImage(0, 10, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(10, -1, QImage::Format_ARGB32).isNull());
  // An invalid format gives a null picture even at a valid size.
  EXPECT_TRUE(platform::MakeLargeImage(10, 10, QImage::Format_Invalid).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(1 << 30, 1 << 30, QImage::Format_RGB32).isNull());
}

}  // namespace
