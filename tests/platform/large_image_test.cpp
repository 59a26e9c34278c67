// Pictures large enough to get memory of their own behave as any picture:
// every row writable, copies that outlive the original, writes to a copy that
// leave the original alone.
#include "platform/large_image.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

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
      EXPECT_EQ(picture.bytesPerLine(), c.size.width() * 4);
      for (int y = 0; y < c.size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < c.size.width(); ++x) row[x] = qRgb(x & 255, y & 255, 7);
      }
      copy = picture;
      QImage written = picture;
      QPainter(&written).fillRect(0, 0, 1, 1, QColor(1, 2, 3));
      EXPECT_EQ(written.pixel(0, 0), qRgb(1, 2, 3));
      EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 7));
    }
    const int right = c.size.width() - 1, bottom = c.size.height() - 1;
    EXPECT_EQ(copy.pixel(right, bottom), qRgb(right & 255, bottom & 255, 7)) << c.size.width();
    EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 7));
  }
}

TEST(LargeImage, PicturesOnPreparedMemoryAndBesideItBehaveAsAnyPicture) {
  const auto writeAndCheck = [](int width, int height) {
    QImage picture = platform::MakeLargeImage(width, height, QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(width, height));
    picture.fill(qRgb(9, 8, 7));
    QPainter(&picture).fillRect(width - 1, height - 1, 1, 1, QColor(1, 2, 3));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(9, 8, 7)) << width;
    EXPECT_EQ(picture.pixel(width - 1, height - 1), qRgb(1, 2, 3)) << width;
  };
  platform::PrepareLargeImage(2000, 1600, QImage::Format_RGB32);
  // Ignored while the first waits; a picture of another length does not take it.
  platform::PrepareLargeImage(3001, 2000, QImage::Format_RGB32);
  writeAndCheck(3001, 2000);
  writeAndCheck(2000, 1600);  // takes the prepared memory
  // Taken: the next preparation is made, and so are sizes that need none.
  platform::PrepareLargeImage(40, 30, QImage::Format_RGB32);
  platform::PrepareLargeImage(3001, 2000, QImage::Format_RGB32);
  writeAndCheck(3001, 2000);
  writeAndCheck(40, 30);
}

TEST(LargeImage, EmptyOrImpossibleSizesGiveANullPicture) {
  EXPECT_TRUE(platform::MakeLargeImage(0, 10, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(10, -1, QImage::Format_ARGB32).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(10, 10, QImage::Format_Invalid).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(1 << 30, 1 << 30, QImage::Format_RGB32).isNull());
}

}  // namespace
