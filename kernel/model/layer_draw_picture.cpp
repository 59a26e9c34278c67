// Picture objects: the visible part of the picture stretched onto its place.
#include <algorithm>

#include "kernel/model/layer.h"
#include "platform/canvas.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

using platform::TruncToInt;

bool SameRect(const TRectD& a, const TRectD& b) {
  // An exact comparison: any difference at all sends drawing through the cropping path.
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

}  // namespace

// Draws only the part of the object's box inside the pass extent, stretched onto the matching
// screen rectangle.
void TLayer::DrawPictureObj(const TFeatureM& object) {
  if (!object.picture || object.picture->picture.isNull()) return;
  const TPictureM& p = *object.picture;
  const QImage& picture = p.picture;
  // Alpha blending is used only when the layer allows it and the picture is 32-bit with an alpha
  // channel.
  const bool alphaBlend = noAlphaBlend == 0 && picture.depth() == 32 && picture.hasAlphaChannel();
  const TRectD& box = object.box;
  const TRectD& extent = drawPass.extent;
  const TRectD visible = {std::max(box.xmin, extent.xmin), std::max(box.ymin, extent.ymin),
                          std::min(box.xmax, extent.xmax), std::min(box.ymax, extent.ymax)};
  // A box outside the extent gives an inverted intersection and nothing is drawn.
  if (!(visible.xmin <= visible.xmax && visible.ymin <= visible.ymax)) return;
  QRect source(0, 0, picture.width(), picture.height());
  // A box wholly inside the extent uses the whole picture. Otherwise map coordinates become
  // picture pixels: with origin x 100 and pixel width 2, a visible xmin of 110 gives column 5.
  if (!SameRect(visible, box)) {
    if (p.pixelWidth == 0 || p.pixelHeight == 0) return;
    const int left = TruncToInt((visible.xmin - p.originX) / p.pixelWidth);
    const int top = TruncToInt((visible.ymax - p.originY) / p.pixelHeight);
    const int right = TruncToInt((visible.xmax - p.originX) / p.pixelWidth);
    const int bottom = TruncToInt((visible.ymin - p.originY) / p.pixelHeight);
    // Min and max order the corners whatever the sign of the pixel size; the -1 is because QRect's
    // corner form is inclusive.
    source = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                   QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    source = source.intersected(picture.rect());
  }
  const QPoint topLeft = ToPixel(visible.xmin, visible.ymax);
  const QPoint bottomRight = ToPixel(visible.xmax, visible.ymin);
  // One pixel wider to the right and downwards, so the box's last column and row are covered.
  const int right = bottomRight.x() + 1;
  // The bottom is clipped to the surface height; the right edge is left unclipped.
  const int bottom = std::min(bottomRight.y() + 1, drawContext.surfaceHeight);
  if (right <= topLeft.x() || bottom <= topLeft.y() || source.isEmpty()) return;
  const QRect target(QPoint(topLeft.x(), topLeft.y()), QPoint(right - 1, bottom - 1));
  drawContext.canvas->StretchImage(target, picture, source, alphaBlend);
}

}  // namespace polvex
