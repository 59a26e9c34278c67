#pragma once
// Rubber bands: dotted lines and rectangles shown by inverting single window
// pixels. The buffer keeps every inverted pixel with the colour it had, so a
// band is erased by writing those colours back, and a window that repaints
// itself can invert the same pixels again over its fresh frame.
#include "kernel/include/polvex.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace polvex {

struct XorPixel {
  int32_t x, y;
  uint32_t colour;  // 0xRRGGBB before the inversion
};

class XorBuffer {
 public:
  void SetCapacity(size_t capacity) { capacity_ = capacity; }
  size_t Capacity() const { return capacity_; }
  bool Empty() const { return pixels_.empty(); }
  const std::vector<XorPixel>& Pixels() const { return pixels_; }

  // Inverts the dots on `image` (offset by the window's place on it) and keeps
  // them; dots beyond the capacity or outside the image are left out.
  void Invert(const std::vector<PvPoint>& dots, QImage* image, PvPoint offset);
  // Writes the saved colours back onto `image` (when given) and forgets them.
  void Restore(QImage* image, PvPoint offset);
  // A copy of `frame` with the kept pixels inverted over it.
  QImage InvertedOver(const QImage& frame) const;

  // Every second pixel of the line from `anchor` to `to`; empty when it does
  // not fit the capacity.
  static std::vector<PvPoint> LineDots(PvPoint anchor, PvPoint to, size_t capacity);
  // Every second pixel round the rectangle spanned by `anchor` and `to`,
  // starting along the anchor's horizontal edge; empty when it does not fit.
  static std::vector<PvPoint> RectangleDots(PvPoint anchor, PvPoint to, size_t capacity);

 private:
  std::vector<XorPixel> pixels_;
  size_t capacity_ = 0;
};

}  // namespace polvex
