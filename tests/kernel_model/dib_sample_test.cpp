#include <gtest/gtest.h>

#include <QImage>

#include "kernel/model/patterns/dib_sample.h"
#include "platform/bitmap.h"

namespace polvex {
namespace {

constexpr uint32_t kKey = 0x00FF00;     // green: transparent
constexpr uint32_t kInk = 0x0000FF;     // blue
constexpr uint32_t kGround = 0xFF0000;  // red: what lies below

// A w x h sample of ink with a key-coloured border one pixel wide.
TDIBSmp FramedSample(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(kKey));
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) picture.setPixel(x, y, 0xFF000000u | kInk);
  return TDIBSmp(picture, true, kKey);
}

QImage Ground(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(kGround));
  return image;
}

uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

int CountOf(const QImage& image, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += At(image, x, y) == colour;
  return n;
}

TEST(DibSample, TakesPixelsAndKeyFromABitmap) {
  platform::Bitmap bitmap(2, 1);
  bitmap.GetCanvas().SetPixel(0, 0, 0x563412);  // colour reference: red 0x12
  bitmap.GetCanvas().SetPixel(1, 0, 0x0000FF);
  bitmap.SetTransparent(true);
  bitmap.SetTransparentColor(0x0000FF);  // red as a colour reference
  const TDIBSmp sample(bitmap);
  EXPECT_EQ(sample.count, 2);
  EXPECT_EQ(sample.pixels[0], 0x123456u);
  EXPECT_EQ(sample.transparentColour, 0xFF0000u);
  EXPECT_TRUE(sample.IsKey(sample.pixels[1]));
}

TEST(DibSample, KeyPixelsLeaveTheTargetAlone) {
  QImage target = Ground(10, 10);
  DrawDIBSmp(FramedSample(4, 4), 2, 3, target);
  EXPECT_EQ(At(target, 2, 3), kGround);  // key border
  EXPECT_EQ(At(target, 3, 4), kInk);
  EXPECT_EQ(At(target, 4, 5), kInk);
  EXPECT_EQ(At(target, 5, 6), kGround);
  EXPECT_EQ(CountOf(target, kInk), 4);
}

TEST(DibSample, ClipsAtEveryEdgeAndWritesTheLastRowAndColumn) {
  struct Case {
    int x, y, inkPixels;
  };
  // 6x6 sample with a 4x4 ink core, target 10x10.
  const Case cases[] = {
      {4, 4, 16},    // right and bottom edges exactly on the target's: nothing lost
      {-3, -3, 4},   // cut at the left and top
      {7, 2, 8},     // cut at the right
      {20, 20, 0},   // wholly outside
      {-6, 0, 0},    // wholly outside on the left
      {-2147483647 - 1, 2147483647, 0},  // far away: no overflow
  };
  for (const Case& c : cases) {
    QImage target = Ground(10, 10);
    DrawDIBSmp(FramedSample(6, 6), c.x, c.y, target);
    EXPECT_EQ(CountOf(target, kInk), c.inkPixels) << c.x << "," << c.y;
    EXPECT_EQ(CountOf(target, kKey), 0);
  }
  QImage target = Ground(10, 10);
  DrawDIBSmp(FramedSample(6, 6), 4, 4, target);
  EXPECT_EQ(At(target, 8, 8), kInk);
}

TEST(DibSample, TurnedSampleHasNoGapsAndNoKeyBox) {
  QImage target = Ground(60, 60);
  DrawDIBSmpRotated(FramedSample(22, 22), 19, 19, 45, target);
  EXPECT_EQ(CountOf(target, kKey), 0);
  // The core turned by 45 degrees is a diamond about (30, 30) reaching ~14 px:
  // its inner part is solid ink, its outside is ground.
  for (int d = -9; d <= 9; ++d) {
    EXPECT_EQ(At(target, 30 + d, 30), kInk) << d;
    EXPECT_EQ(At(target, 30, 30 + d), kInk) << d;
  }
  EXPECT_EQ(At(target, 30 + 10, 30 + 10), kGround);  // the corner of the unturned box
  const int area = CountOf(target, kInk);
  EXPECT_NEAR(area, 20 * 20, 40);
}

TEST(DibSample, TurnByZeroEqualsThePlainCopy) {
  QImage plain = Ground(20, 20), turned = Ground(20, 20);
  DrawDIBSmp(FramedSample(7, 5), 3, 4, plain);
  DrawDIBSmpRotated(FramedSample(7, 5), 3, 4, 0.0, turned);
  EXPECT_EQ(plain, turned);
  QImage outside = Ground(20, 20);
  DrawDIBSmpRotated(FramedSample(7, 5), 100, -100, 30.0, outside);
  EXPECT_EQ(CountOf(outside, kGround), 400);
}

}  // namespace
}  // namespace polvex
