// Picture objects: the visible part of the picture stretched onto its place,
// with the manual paths when the canvas cannot stretch.
#include <algorithm>

#include "kernel/model/layer.h"
#include "kernel/model/rasters/picture_stretch.h"
#include "platform/canvas.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

using platform::TruncToInt;

bool SameRect(const TRectD& a, const TRectD& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

}  // namespace

void TLayer::DrawPictureObj(TFeatureM& object) {
  if (!object.Extras().picture || object.Extras().picture->picture.isNull()) return;
  TPictureM& p = *object.EditExtras().picture;
  const QImage& picture = p.picture;
  const bool alphaBlend = noAlphaBlend == 0 && picture.depth() == 32 && picture.hasAlphaChannel();
  const TRectD& box = object.box;
  const TRectD& extent = drawPass.extent;
  const TRectD visible = {std::max(box.xmin, extent.xmin), std::max(box.ymin, extent.ymin),
                          std::min(box.xmax, extent.xmax), std::min(box.ymax, extent.ymax)};
  if (!(visible.xmin <= visible.xmax && visible.ymin <= visible.ymax)) return;
  // The corners name the first and the last pixel copied.
  TPixelRect source{0, 0, picture.width() - 1, picture.height() - 1};
  if (!SameRect(visible, box)) {
    if (p.pixelWidth == 0 || p.pixelHeight == 0) return;
    const int left = TruncToInt((visible.xmin - p.originX) / p.pixelWidth);
    const int top = TruncToInt((visible.ymax - p.originY) / p.pixelHeight);
    const int right = TruncToInt((visible.xmax - p.originX) / p.pixelWidth);
    const int bottom = TruncToInt((visible.ymin - p.originY) / p.pixelHeight);
    source = {std::clamp(std::min(left, right), 0, picture.width()), std::clamp(std::min(top, bottom), 0, picture.height()),
              std::clamp(std::max(left, right), 0, picture.width()) - 1,
              std::clamp(std::max(top, bottom), 0, picture.height()) - 1};
  }
  const QPoint topLeft = ToPixel(visible.xmin, visible.ymax);
  const QPoint bottomRight = ToPixel(visible.xmax, visible.ymin);
  // One pixel wider to the right and downwards, so the box's last column and row are covered.
  const int right = bottomRight.x() + 1;
  const int bottom = std::min(bottomRight.y() + 1, drawContext.surfaceHeight);
  if (right <= topLeft.x() || bottom <= topLeft.y() || source.right < source.left || source.bottom < source.top)
    return;
  TStretchPlan plan;
  plan.source = source;
  plan.target = QRect(QPoint(topLeft.x(), topLeft.y()), QPoint(right - 1, bottom - 1));
  plan.alphaBlend = alphaBlend;
  plan.rememberedDepth = TReplicaDepth::Bits32;
  plan.failedDepth = TReplicaDepth::Bits24;
  DrawStretchedPicture(*drawContext.canvas, picture, plan, {p.shrinkFailRatio, p.enlargeFailRatio});
}

}  // namespace polvex
