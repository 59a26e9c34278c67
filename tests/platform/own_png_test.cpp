// Pictures read by the PNG reader alone come out as an ordinary read gives
// them: the same format, colour table and pixels.
#include "platform/own_png.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A 13 by 7 picture whose channels all stay within 0 to 255: red up to 228, green up to 216, blue
// alternating 0 and 255, alpha from 64 to 232. It is converted to the format under test, so every
// kind starts from the same pixels.
QImage Sample(QImage::Format format) {
  QImage image(13, 7, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x * 19, y * 36, (x + y) % 2 * 255, 64 + x * 14));
  return image.convertToFormat(format);
}

TEST(OwnPng, ReadsEachKindAsAnOrdinaryReadDoes) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB32,
                                      QImage::Format_ARGB32, QImage::Format_Grayscale8}) {
    const QString path = folder.filePath(QStringLiteral("picture%1.png").arg(int(format)));
    // Qt's own writer makes the file, and Qt's ordinary read of it is what the PNG reader must
    // match.
    ASSERT_TRUE(Sample(format).save(path, "PNG"));
    const QImage ordinary(path);
    const QImage own = platform::ReadOwnPng(path);
    ASSERT_FALSE(ordinary.isNull());
    EXPECT_EQ(own.format(), ordinary.format()) << int(format);
    EXPECT_EQ(own.colorTable(), ordinary.colorTable()) << int(format);
    EXPECT_EQ(own, ordinary) << int(format);
  }
}

TEST(OwnPng, AMissingFileOrAnotherFormatGivesANullPicture) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A file named .png that holds BMP bytes must be refused for its content whatever its name says.
  const QString bmp = folder.filePath(QStringLiteral("picture.png"));
  ASSERT_TRUE(Sample(QImage::Format_RGB32).save(bmp, "BMP"));
  EXPECT_TRUE(platform::ReadOwnPng(bmp).isNull());
  EXPECT_TRUE(platform::ReadOwnPng(folder.filePath(QStringLiteral("missing.png"))).isNull());
}

}  // namespace
