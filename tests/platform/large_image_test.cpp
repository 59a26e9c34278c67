#include "platform/large_image.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

TEST(LargeImage, SmallAndLargePicturesHaveTheAskedSizeAndFormatAndKeepTheirPixels) {
  struct Case {
    int width, height;
    QImage::Format format;
  };
  for (const Case& c : {Case{3, 2, QImage::Format_RGB32}, Case{2000, 1600, QImage::Format_RGB32},
                        Case{1001, 701, QImage::Format_ARGB32_Premultiplied}}) {
    QImage image = platform::MakeLargeImage(c.width, c.height, c.format);
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(image.format(), c.format);
    EXPECT_EQ(image.bytesPerLine(), c.width * 4);
    image.fill(0xFF112233u);
    const QImage copy = image;
    QPainter(&image).fillRect(0, 0, 1, 1, QColor(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(c.width - 1, c.height - 1), 0xFF112233u);
    EXPECT_EQ(copy.pixel(0, 0), 0xFF112233u) << "a copy keeps its own pixels";
  }
}

TEST(LargeImage, EmptyOrImpossibleSizesGiveANullPicture) {
  EXPECT_TRUE(platform::MakeLargeImage(0, 10, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(10, -1, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(10, 10, QImage::Format_Invalid).isNull());
  EXPECT_TRUE(platform::MakeLargeImage(1 << 30, 1 << 30, QImage::Format_RGB32).isNull());
}

}  // namespace
