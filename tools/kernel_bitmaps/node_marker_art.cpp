// The node markers drawn over a selected object's vertices: a black square
// with a white centre, and the current node as a red diamond on a white key
// colour that the view leaves out (so only the diamond shows).
#include <QImage>

#include <cstdlib>

#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

namespace kernel_bitmaps {

namespace {

constexpr QRgb kMarkerBlack = 0xFF000000;
constexpr QRgb kMarkerWhite = 0xFFFFFFFF;
constexpr QRgb kMarkerRed = 0xFFDC1E1E;

}  // namespace

QImage DrawNodeMarker() {
  QImage image(5, 5, QImage::Format_RGB32);
  image.fill(kMarkerBlack);
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) image.setPixel(x, y, kMarkerWhite);
  return image;
}

QImage DrawCurNodeMarker() {
  constexpr int kSize = 7, kCentre = 3;
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(kMarkerWhite);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int reach = std::abs(x - kCentre) + std::abs(y - kCentre);
      if (reach < kCentre)
        image.setPixel(x, y, kMarkerRed);
      else if (reach == kCentre)
        image.setPixel(x, y, kMarkerBlack);
    }
  return image;
}

}  // namespace kernel_bitmaps
