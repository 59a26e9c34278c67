// The splash window's labels and shape.
#include "app/startup/program_resources.h"
#include "app/startup/splash_window.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(SplashWindow, BothLabelsShowEachStatus) {
  pv::TfrmStart splash;
  const auto* shadow = splash.findChild<QLabel*>(QStringLiteral("lShadow"));
  const auto* status = splash.findChild<QLabel*>(QStringLiteral("lStatus"));
  ASSERT_TRUE(shadow && status);
  // The shadow label sits one pixel up and left of the status label.
  EXPECT_EQ(shadow->geometry().topLeft(), status->geometry().topLeft() - QPoint(1, 1));
  EXPECT_TRUE(status->font().styleStrategy() & QFont::NoAntialias);
  for (const QString& text : {QStringLiteral("Загрузка скриптов"), QString()}) {
    // Both labels take each text, the empty one included.
    splash.SetStatus(text);
    EXPECT_EQ(shadow->text(), text);
    EXPECT_EQ(status->text(), text);
  }
}

TEST(SplashWindow, TheMaskLeavesOutThePicturesTransparentPixels) {
  pv::TfrmStart splash;
  const QImage picture = pv::ProgramPicture().toImage();
  // The window has the picture's size, so picture pixel coordinates are window coordinates for the
  // mask check.
  ASSERT_EQ(picture.size(), QSize(pv::TfrmStart::kWidth, pv::TfrmStart::kHeight));
  const QRegion mask = splash.mask();
  int transparent = 0;
  int opaque = 0;
  // Every third pixel in both directions is checked, which keeps the loop short.
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) {
      const bool seen = qAlpha(picture.pixel(x, y)) != 0;
      (seen ? opaque : transparent) += 1;
      ASSERT_EQ(mask.contains(QPoint(x, y)), seen) << x << "," << y;
    }
  // Both counts must be non-zero; with an all-opaque or all-transparent picture the mask check
  // would prove little.
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
}

TEST(ProgramPicture, RawPixelsAreReadAsTheyAreAndMalformedOnesGiveNoPicture) {
  // Builds a buffer of magic, then width and height as four little-endian bytes each, then the
  // pixel bytes.
  const auto raw = [](const QByteArray& magic, quint32 width, quint32 height, const QByteArray& pixels) {
    QByteArray bytes = magic;
    for (const quint32 value : {width, height})
      for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return bytes + pixels;
  };
  // Two pixels: opaque red, then half-transparent blue (premultiplied).
  const QByteArray pixels("\xFF\x00\x00\xFF\x00\x00\x80\x80", 8);
  const QImage image = pv::ImageFromRawPixels(raw("RGBA", 2, 1, pixels));
  ASSERT_EQ(image.size(), QSize(2, 1));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0, 255));
  // Blue 0x80 with alpha 0x80, premultiplied, reads back as blue 255 at alpha 128.
  EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 255, 128));

  // Empty input, magic alone, the wrong magic, width 3 with bytes for 2 pixels, one extra byte,
  // zero width, and 2^30 by 2^30 pixels, whose product exceeds 32 bits.
  for (const QByteArray& bad : {QByteArray(), QByteArray("RGBA"), raw("BGRA", 2, 1, pixels), raw("RGBA", 3, 1, pixels),
                                raw("RGBA", 2, 1, pixels + 'x'), raw("RGBA", 0, 1, QByteArray()),
                                raw("RGBA", 0x40000000u, 0x40000000u, pixels)})
    EXPECT_TRUE(pv::ImageFromRawPixels(bad).isNull()) << bad.size() << " bytes";
}

}  // namespace
