#pragma once
// What the programs that watch the screen under Xvfb count on a grab.
#include <QImage>
#include <QRgb>

// The pixels of `image` (32-bit) that have exactly the colour's red, green and blue.
inline int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) count += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
  }
  return count;
}
