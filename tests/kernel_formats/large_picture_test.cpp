// Pictures large enough to get memory of their own behave as any picture:
// every row writable, copies that outlive the original, writes to a copy that
// leave the original alone.
#include "kernel/formats/large_picture.h"

#include <gtest/gtest.h>

namespace {

using polvex::NewLargePicture;

TEST(LargePicture, RowsCopiesAndWritesBehaveAsInAPlainPicture) {
  for (const QSize size : {QSize(3001, 2000), QSize(40, 30)}) {
    QImage copy;
    {
      QImage picture = NewLargePicture(size.width(), size.height(), QImage::Format_RGB32);
      ASSERT_EQ(picture.size(), size);
      ASSERT_EQ(picture.format(), QImage::Format_RGB32);
      EXPECT_EQ(picture.bytesPerLine(), size.width() * 4);
      for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] = qRgb(x & 255, y & 255, 7);
      }
      copy = picture;
      QImage written = picture;
      written.setPixel(0, 0, qRgb(1, 2, 3));
      EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 7));
    }
    const int right = size.width() - 1, bottom = size.height() - 1;
    EXPECT_EQ(copy.pixel(right, bottom), qRgb(right & 255, bottom & 255, 7)) << size.width();
    EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 0, 7));
  }
  EXPECT_TRUE(NewLargePicture(0, 10, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(NewLargePicture(10, -1, QImage::Format_ARGB32).isNull());
}

}  // namespace
