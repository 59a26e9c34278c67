/*
 * Draws rubber bands by inverting single pixels and recording each one with its former colour.
 * Invert records dots until the capacity is reached, including dots that fall off the image.
 * Restore replays the record backwards and empties it. InvertedOver reapplies the record to a
 * fresh frame without changing it. LineDots and RectangleDots build dot lists about two pixels
 * apart and return none when the capacity would be exceeded.
 */
#include "kernel/view/mouse/rubber_band.h"

#include <algorithm>
#include <cstdlib>

namespace polvex {

namespace {

constexpr uint32_t kInvert = 0xFFFFFF;

bool OnImage(const QImage* image, int64_t x, int64_t y) {
  return image && !image->isNull() && x >= 0 && y >= 0 && x < image->width() && y < image->height();
}

// Window coordinates of a dot, kept inside the 32-bit range.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void XorBuffer::Invert(const std::vector<PvPoint>& dots, QImage* image, PvPoint offset) {
  for (const PvPoint& d : dots) {
    // At capacity the remaining dots are dropped and are never drawn.
    if (pixels_.size() >= capacity_) return;
    const int64_t x = int64_t{d.x} + offset.x;
    const int64_t y = int64_t{d.y} + offset.y;
    // A dot off the image is still recorded, with colour 0, and Restore skips it when it is still
    // off.
    uint32_t colour = 0;
    if (OnImage(image, x, y)) {
      // Alpha is masked away; Restore writes the colour back fully opaque.
      colour = image->pixel(static_cast<int>(x), static_cast<int>(y)) & kInvert;
      image->setPixel(static_cast<int>(x), static_cast<int>(y), 0xFF000000u | (colour ^ kInvert));
    }
    pixels_.push_back({d.x, d.y, colour});
  }
}

void XorBuffer::Restore(QImage* image, PvPoint offset) {
  // Backwards, so a pixel inverted twice gets its first colour back.
  for (auto it = pixels_.rbegin(); it != pixels_.rend(); ++it) {
    const int64_t x = int64_t{it->x} + offset.x;
    const int64_t y = int64_t{it->y} + offset.y;
    if (OnImage(image, x, y))
      image->setPixel(static_cast<int>(x), static_cast<int>(y), 0xFF000000u | it->colour);
  }
  pixels_.clear();
}

QImage XorBuffer::InvertedOver(const QImage& frame) const {
  QImage shown = frame.convertToFormat(QImage::Format_RGB32);
  // Stored coordinates are used without an offset, so the frame is taken in window coordinates.
  for (const XorPixel& p : pixels_)
    if (OnImage(&shown, p.x, p.y))
      shown.setPixel(p.x, p.y, shown.pixel(p.x, p.y) ^ kInvert);
  return shown;
}

std::vector<PvPoint> XorBuffer::LineDots(PvPoint anchor, PvPoint to, size_t capacity) {
  const int64_t dx = int64_t{to.x} - anchor.x;
  const int64_t dy = int64_t{to.y} - anchor.y;
  // n is half the longer axis, and the end point is excluded. From (0,0) to (10,4): n=5, steps 2
  // and 0.8, dots x 0,2,4,6,8 and y 0,0,1,2,3.
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy)) / 2;
  std::vector<PvPoint> dots;
  if (n <= 0 || static_cast<uint64_t>(n) >= capacity) return dots;
  const double stepX = static_cast<double>(dx) / static_cast<double>(n);
  const double stepY = static_cast<double>(dy) / static_cast<double>(n);
  dots.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i)
    dots.push_back({Clamp32(anchor.x + static_cast<int64_t>(stepX * static_cast<double>(i))),
                    Clamp32(anchor.y + static_cast<int64_t>(stepY * static_cast<double>(i)))});
  return dots;
}

std::vector<PvPoint> XorBuffer::RectangleDots(PvPoint anchor, PvPoint to, size_t capacity) {
  const int64_t dx = int64_t{to.x} - anchor.x;
  const int64_t dy = int64_t{to.y} - anchor.y;
  const int64_t a = std::llabs(dx) / 2;
  const int64_t b = std::llabs(dy) / 2;
  std::vector<PvPoint> dots;
  if (static_cast<uint64_t>(2 * (a + b)) >= capacity) return dots;
  // Integer division truncates toward zero: dx=-9 gives a=4, sx=-2, farX=anchor-8, one pixel short
  // of the corner.
  const int64_t sx = a ? dx / a : 0;
  const int64_t sy = b ? dy / b : 0;
  const int64_t farX = anchor.x + a * sx;
  const int64_t farY = anchor.y + b * sy;
  for (int64_t i = 0; i < a; ++i) dots.push_back({Clamp32(anchor.x + i * sx), anchor.y});
  for (int64_t j = 0; j < b; ++j) dots.push_back({Clamp32(farX), Clamp32(anchor.y + j * sy)});
  // When a or b is zero, only the first edges are drawn, so no pixel is inverted twice.
  if (a && b) {
    for (int64_t i = 0; i < a; ++i) dots.push_back({Clamp32(farX - i * sx), Clamp32(farY)});
    for (int64_t j = 0; j < b; ++j) dots.push_back({anchor.x, Clamp32(farY - j * sy)});
  }
  return dots;
}

}  // namespace polvex
