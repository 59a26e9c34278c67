#include "kernel/model/rasters/raster_draw.h"

#include <algorithm>
#include <cmath>

#include "kernel/model/rasters/ecw_binding.h"
#include "kernel/model/layer.h"
#include "kernel/model/rasters/picture_stretch.h"
#include "kernel/model/rasters/raster_georef.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

bool SameRect(const TRectD& a, const TRectD& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

// A pixel index held in 0 .. n - 1 (0 for a position that is not a number).
int PixelIndexIn(double index, int n) {
  if (!(index > 0)) return 0;
  return index >= n - 1 ? n - 1 : static_cast<int>(index);
}

// Along one axis of the picture: the pixel a position falls in, and the last
// pixel that begins before a position.
int FirstPixelAt(double position, int n) { return PixelIndexIn(std::floor(position), n); }
int LastPixelBefore(double position, int n) { return PixelIndexIn(std::ceil(position) - 1, n); }

// The picture pixels under the visible part, first and last included: the
// whole picture when all of it is visible.
TPixelRect SourcePixels(const TLayer& layer, const TRectD& visible, int32_t w, int32_t h) {
  if (SameRect(visible, layer.Raster().rasterRect)) return {0, 0, w - 1, h - 1};
  const TLayerRasterState& r = layer.Raster();
  const double left = (visible.xmin - r.originX) / r.pixelWidth, right = (visible.xmax - r.originX) / r.pixelWidth;
  const double top = (visible.ymax - r.originY) / r.pixelHeight, bottom = (visible.ymin - r.originY) / r.pixelHeight;
  TPixelRect source{FirstPixelAt(std::min(left, right), w), FirstPixelAt(std::min(top, bottom), h),
                    LastPixelBefore(std::max(left, right), w), LastPixelBefore(std::max(top, bottom), h)};
  source.right = std::max(source.right, source.left);
  source.bottom = std::max(source.bottom, source.top);
  return source;
}

// Reads the ECW window into the picture. Shrinking: read at the target's size
// and drawn as it is (true: drawing is done). Enlarging: read at full
// resolution, and the source becomes the whole picture (false: it is still to
// be stretched).
bool ReadEcwWindow(TLayer& layer, TPixelRect& source, const QRect& target, double t) {
  platform::Canvas& canvas = *layer.DrawContext().canvas;
  if (t > 1) {
    QImage bitmap(target.size(), QImage::Format_RGB32);
    if (!bitmap.isNull() &&
        ECW_ReadView(layer.View(), *layer.Raster().ecwView, bitmap, source.left, source.top, source.right, source.bottom)) {
      layer.Raster().picture = bitmap;
      canvas.StretchImage(QRect(target.topLeft(), bitmap.size()), bitmap, bitmap.rect(), false);
    }
    return true;
  }
  QImage bitmap(source.right - source.left + 1, source.bottom - source.top + 1, QImage::Format_RGB32);
  if (bitmap.isNull()) return true;
  bitmap.fill(Qt::white);
  if (!ECW_ReadView(layer.View(), *layer.Raster().ecwView, bitmap, source.left, source.top, source.right, source.bottom))
    return true;
  layer.Raster().picture = bitmap;
  source = {0, 0, bitmap.width() - 1, bitmap.height() - 1};
  return false;
}

}  // namespace

void DrawRaster(TLayer& layer) {
  if (!layer.DrawContext().canvas) return;
  const TRectD& raster = layer.Raster().rasterRect;
  const TRectD& surface = layer.Drawing().drawPass.extent;
  const TRectD visible = {std::max(raster.xmin, surface.xmin), std::max(raster.ymin, surface.ymin),
                          std::min(raster.xmax, surface.xmax), std::min(raster.ymax, surface.ymax)};
  if (!(visible.xmin < visible.xmax && visible.ymin < visible.ymax)) return;
  int32_t w = 0, h = 0;
  if (!GetPictureSize(layer, w, h) || w <= 0 || h <= 0 || layer.Raster().pixelWidth == 0 || layer.Raster().pixelHeight == 0) return;
  TPixelRect source = SourcePixels(layer, visible, w, h);
  const PvPoint topLeft = layer.Drawing().drawPass.transform.ToPixel(visible.xmin, visible.ymax);
  const PvPoint bottomRight = layer.Drawing().drawPass.transform.ToPixel(visible.xmax, visible.ymin);
  const QRect target(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
  if (target.width() <= 0 || target.height() <= 0) return;
  const double t = StretchRatio(source, target);
  if (layer.Raster().ecwView && ReadEcwWindow(layer, source, target, t)) return;
  TStretchPlan plan;
  plan.source = source;
  plan.target = target;
  DrawStretchedPicture(*layer.DrawContext().canvas, layer.Raster().picture, plan, {layer.Raster().shrinkFailRatio, layer.Raster().enlargeFailRatio});
}

}  // namespace polvex
