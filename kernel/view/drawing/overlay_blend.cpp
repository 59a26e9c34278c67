/*
 * Blends a layer's overlay image into the off-screen image pixel by pixel, leaving alone every
 * overlay pixel that equals the background key. CombineOverlay checks both images, walks each row
 * through raw scan lines comparing colour bits only, and either copies a pixel or has Mix weigh it
 * against the pixel below.
 */
#include "kernel/view/drawing/overlay_blend.h"

#include <algorithm>
#include <cstdint>

namespace polvex {

namespace {

// Strips the alpha byte so the key and the pixels compare by colour alone; every written pixel
// gets alpha 0xFF again.
constexpr QRgb kColourBits = 0x00FFFFFFu;

bool Is32Bit(const QImage& image) {
  return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// Per channel: opacity 128, overlay 200, own 100 gives (128*200 + 127*100)/255 = 38300/255 = 150,
// truncated.
QRgb Mix(QRgb over, QRgb own, uint32_t opacity) {
  const uint32_t rest = 255 - opacity;
  auto channel = [&](int shift) {
    const uint32_t a = (over >> shift) & 0xFF;
    const uint32_t b = (own >> shift) & 0xFF;
    return ((opacity * a + rest * b) / 255) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

void CombineOverlay(QImage& target, const QImage& overlay, QRgb key, int opacity) {
  if (target.size() != overlay.size() || !Is32Bit(target) || !Is32Bit(overlay)) return;
  const QRgb transparent = key & kColourBits;
  const bool copy = opacity >= 255;
  // At 0 the result is the own colour unchanged apart from its alpha byte.
  const auto alpha = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
  // Runs of equal pixel pairs are frequent (areas): the last result is reused.
  QRgb lastOver = 0, lastOwn = 0, lastResult = 0;
  bool haveLast = false;
  for (int y = 0; y < overlay.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(overlay.constScanLine(y));
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < overlay.width(); ++x) {
      const QRgb over = source[x] & kColourBits;
      if (over == transparent) continue;
      if (copy) {
        row[x] = 0xFF000000u | over;
        continue;
      }
      const QRgb own = row[x] & kColourBits;
      // Mix runs only when the pixel pair differs from the previous one, across rows too.
      if (!haveLast || over != lastOver || own != lastOwn) {
        lastOver = over;
        lastOwn = own;
        lastResult = Mix(over, own, alpha);
        haveLast = true;
      }
      row[x] = lastResult;
    }
  }
}

}  // namespace polvex
