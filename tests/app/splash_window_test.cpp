// The splash window's labels and shape.
#include "app/program_resources.h"
#include "app/splash_window.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(SplashWindow, BothLabelsShowEachStatus) {
  pv::TfrmStart splash;
  const auto* shadow = splash.findChild<QLabel*>(QStringLiteral("lShadow"));
  const auto* status = splash.findChild<QLabel*>(QStringLiteral("lStatus"));
  ASSERT_TRUE(shadow && status);
  // The shadow label sits one pixel up and to the left of the status label.
  EXPECT_EQ(shadow->geometry().topLeft(), status->geometry().topLeft() - QPoint(1, 1));
  EXPECT_TRUE(status->font().styleStrategy() & QFont::NoAntialias);
  // Each text, including an empty one that clears both labels, must appear in both labels.
  for (const QString& text : {QStringLiteral("Загрузка скриптов"), QString()}) {
    splash.SetStatus(text);
    EXPECT_EQ(shadow->text(), text);
    EXPECT_EQ(status->text(), text);
  }
}

TEST(SplashWindow, TheMaskLeavesOutThePicturesTransparentPixels) {
  pv::TfrmStart splash;
  const QImage picture = pv::ProgramPicture().toImage();
  ASSERT_EQ(picture.size(), QSize(pv::TfrmStart::kWidth, pv::TfrmStart::kHeight));
  const QRegion mask = splash.mask();
  int transparent = 0;
  int opaque = 0;
  // Samples every third pixel on each axis. A sampled pixel must be inside the mask exactly when
  // its alpha is non-zero, and both kinds must occur so the check is not empty.
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) {
      const bool seen = qAlpha(picture.pixel(x, y)) != 0;
      (seen ? opaque : transparent) += 1;
      ASSERT_EQ(mask.contains(QPoint(x, y)), seen) << x << "," << y;
    }
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
}

}  // namespace
