#pragma once
// The pixels of a canvas that patterns are stamped into: the canvas's own
// image, or, for a canvas over someone else's painter, an image of the box
// that is drawn through the painter when this is destroyed.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

#include "kernel/model/patterns/pattern_raster.h"

namespace platform {
class Canvas;
}

namespace polvex {

class TCanvasPixels {
 public:
  // box: the part of a painter's surface that will be drawn on, in its coordinates.
  TCanvasPixels(platform::Canvas& canvas, int32_t surfaceWidth, int32_t surfaceHeight, const QRect& box,
                int32_t edgeBlend);
  ~TCanvasPixels();
  TCanvasPixels(const TCanvasPixels&) = delete;
  TCanvasPixels& operator=(const TCanvasPixels&) = delete;

  const TPatternSurface& Surface() const { return surface_; }
  // Canvas coordinates to surface coordinates.
  QPoint Map(QPoint p) const { return p - origin_; }

 private:
  platform::Canvas& canvas_;
  QImage piece_;  // for a painter canvas
  QPoint origin_;
  TPatternSurface surface_;
};

}  // namespace polvex
