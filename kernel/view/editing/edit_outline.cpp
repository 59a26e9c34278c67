// Dotted XOR outlines of edit drags.
#include "kernel/view/editing/edit_outline.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/model/geometry/geometry.h"

namespace polvex {

namespace {

// XOR with this flips the colour bits and keeps alpha, so applying it twice restores the pixel.
constexpr QRgb kInvert = 0x00FFFFFF;

// Walks the pixels of a segment after its first one (Bresenham), inverting
// every second pixel of the running count.
void XorSegment(QImage& image, TPointI a, TPointI b, int64_t& count) {
  // Integer Bresenham with dy kept negative. The start pixel is skipped because the previous
  // segment, or the path's first point, already covered it.
  const int64_t dx = std::llabs(int64_t{b.x} - a.x), dy = -std::llabs(int64_t{b.y} - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int64_t err = dx + dy;
  int64_t x = a.x, y = a.y;
  const int width = image.width(), height = image.height();
  while (x != b.x || y != b.y) {
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
    // The count runs across segments so the dots keep their spacing over joints. Pixels off the
    // image still advance it.
    if ((count++ & 1) == 0 && x >= 0 && y >= 0 && x < width && y < height) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
      row[x] ^= kInvert;
    }
  }
}

// The part of a segment on the image; count advances by what is cut off before it.
void XorClippedSegment(QImage& image, TPointI a, TPointI b, int64_t& count) {
  int x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  // A segment takes the larger of |dx| and |dy| steps. For example, (0,0) to (10,3) takes 10.
  const int64_t length = std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y));
  if (!FixLineInRect(x0, y0, x1, y1, image.height() - 1, image.width() - 1)) {
    // A segment wholly off the image still advances the count by its full length, keeping later
    // dots in phase.
    count += length;
    return;
  }
  // The steps cut off before the clipped start are counted first, so the dots keep the phase of
  // the unclipped segment.
  count += std::max(std::llabs(int64_t{x0} - a.x), std::llabs(int64_t{y0} - a.y));
  XorSegment(image, {x0, y0}, {x1, y1}, count);
  count += std::max(std::llabs(int64_t{b.x} - x1), std::llabs(int64_t{b.y} - y1));
}

// Far beyond any image, and far from overflowing when moved.
constexpr int64_t kCoordinateLimit = 1 << 28;

TPointI Moved(TPointI p, TPointI offset) {
  // Clamping keeps the moved point within int32 and the later 64-bit differences small. For
  // example, x 2147483647 moved by 10 becomes 268435456.
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)); };
  return {clamp(int64_t{p.x} + offset.x), clamp(int64_t{p.y} + offset.y)};
}

}  // namespace

void XorDottedPath(QImage& image, std::span<const TPointI> path, TPointI offset) {
  if (path.empty() || image.depth() != 32 || image.width() < 1 || image.height() < 1) return;
  const TPointI first = Moved(path.front(), offset);
  if (first.x >= 0 && first.y >= 0 && first.x < image.width() && first.y < image.height())
    reinterpret_cast<QRgb*>(image.scanLine(first.y))[first.x] ^= kInvert;
  // Starting at 1 makes the pixel right after the inverted first point an odd step, so it is left
  // alone and the next one is inverted.
  int64_t count = 1;
  TPointI previous = first;
  for (size_t i = 1; i < path.size(); ++i) {
    const TPointI next = Moved(path[i], offset);
    XorClippedSegment(image, previous, next, count);
    previous = next;
  }
}

void TEditOutline::Xor(QImage& image, TPointI origin) const {
  const TPointI offset{origin.x + shift_.x, origin.y + shift_.y};
  for (const std::vector<TPointI>& path : paths_) XorDottedPath(image, path, offset);
}

void TEditOutline::Show(QImage* image, TPointI origin, TPointI shift) {
  if (!image) return;
  // The old outline is erased with its old shift first, since an XOR at another shift would not
  // cancel it.
  if (shown_) Xor(*image, origin);
  shift_ = shift;
  Xor(*image, origin);
  shown_ = true;
}

void TEditOutline::Replace(QImage* image, TPointI origin, std::vector<std::vector<TPointI>> paths) {
  Erase(image, origin);
  // Erase has already used the old paths by the time they are replaced.
  paths_ = std::move(paths);
  Show(image, origin, {0, 0});
}

void TEditOutline::Erase(QImage* image, TPointI origin) {
  // shown_ is cleared even without an image, so a later Show does not XOR the old outline a second
  // time.
  if (shown_ && image) Xor(*image, origin);
  shown_ = false;
}

}  // namespace polvex
