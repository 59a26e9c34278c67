/*
 * Places raster pixels on the map. FitControlPoints turns control points into a pixel size and an
 * origin per axis. SetRasterGeoreference stores them in the layer together with the resulting
 * extent, and MapToRasterPixel inverts that mapping. GetPictureSize supplies the pixel counts the
 * extent is built from.
 */
#include "kernel/model/rasters/raster_georef.h"

#include <cmath>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Floor on the sum of squared deviations of the columns or rows; at or below it the points count
// as not spread.
constexpr double kNoSpread = 1e-10;

double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

void SetFit(TLayer& layer, const TRasterFit& fit) {
  layer.Raster().pixelWidth = fit.pixelWidth;
  layer.Raster().pixelHeight = fit.pixelHeight;
  layer.Raster().originX = fit.originX;
  layer.Raster().originY = fit.originY;
}

}  // namespace

TFitOutcome FitControlPoints(const std::vector<TControlPoint>& points, TRasterFit& fit) {
  if (points.size() < 3) return TFitOutcome::TooFewPoints;
  // The sums scaled by n, in extended precision: whole-number pixel sums stay
  // exact far beyond 32 bits (squares of columns some ten thousands wide).
  using Wide = long double;
  Wide sc = 0, sr = 0, scc = 0, srr = 0, sx = 0, sy = 0, scx = 0, sry = 0;
  for (const TControlPoint& p : points) {
    const Wide c = p.pixel.x, r = p.pixel.y;
    sc += c;
    sr += r;
    scc += c * c;
    srr += r * r;
    sx += p.map.x;
    sy += p.map.y;
    scx += c * p.map.x;
    sry += r * p.map.y;
  }
  const Wide n = static_cast<Wide>(points.size());
  const Wide dx = n * scc - sc * sc;
  // dx / n equals the sum of squared deviations of the columns from their mean. For example,
  // columns 0, 0 and 0 give 0 and fail.
  if (std::fabs(dx / n) <= kNoSpread) return TFitOutcome::NoSpread;
  const Wide dy = n * srr - sr * sr;
  if (std::fabs(dy / n) <= kNoSpread) return TFitOutcome::NoSpread;
  double a = static_cast<double>((n * scx - sc * sx) / dx);
  double b = static_cast<double>((n * sry - sr * sy) / dy);
  // Map y must fall as the row number grows, so a zero or positive slope is refused.
  if (b >= 0) return TFitOutcome::YGrowsDownwards;
  const double m = (std::fabs(a) + std::fabs(b)) * 0.5;
  // Example: a = 2 and b = -4 give m = 3, so a = 3 and b = -3.
  a = Sign(a) * m;
  b = Sign(b) * m;
  // Each origin is the mean map coordinate minus the equalised slope times the mean pixel index.
  fit = {a, b, static_cast<double>((sx - sc * a) / n), static_cast<double>((sy - sr * b) / n)};
  return TFitOutcome::Fitted;
}

int GetPictureSize(const TLayer& layer, int32_t& width, int32_t& height) {
  // Leaves width and height untouched when returning 0.
  if (!layer.Raster().isRaster) return 0;
  if (layer.Raster().ecwView) {
    width = layer.Raster().ecwWidth;
    height = layer.Raster().ecwHeight;
  } else {
    width = layer.Raster().picture.width();
    height = layer.Raster().picture.height();
  }
  return 1;
}

TPointI MapToRasterPixel(const TLayer& layer, double x, double y) {
  return {platform::TruncToInt((x - layer.Raster().originX) / layer.Raster().pixelWidth),
          platform::TruncToInt((y - layer.Raster().originY) / layer.Raster().pixelHeight)};
}

int SetRasterGeoreference(TLayer& layer, const TTabInfo& info) {
  int32_t w = 0, h = 0;
  GetPictureSize(layer, w, h);
  if (layer.Source().kind == LK_PICTURE) {
    // Row 0 lies at map y = h, and each following row lies one unit lower.
    SetFit(layer, {1, -1, 0, static_cast<double>(h)});
  } else {
    TRasterFit fit;
    const TFitOutcome outcome = FitControlPoints(info.controlPoints, fit);
    if (outcome == TFitOutcome::YGrowsDownwards) {
      layer.ShowError(platform::Utf8ToCp1251("Программа пока не поддерживает возрастание y-координаты сверху "
                                             "вниз, измените контрольные точки для растра ") +
                          info.file,
                      "Error", platform::MB_OK);
    }
    // On failure the layer's earlier fit and extent stay as they were.
    if (outcome != TFitOutcome::Fitted) return 0;
    SetFit(layer, fit);
  }
  // pixelHeight is negative, so h * pixelHeight + originY is the lower edge. A 200 by 100 picture
  // gives the box 0, 0 to 200, 100.
  const TRectD box = {layer.Raster().originX, h * layer.Raster().pixelHeight + layer.Raster().originY, w * layer.Raster().pixelWidth + layer.Raster().originX,
                      layer.Raster().originY};
  layer.Bounds().extent = box;
  layer.Raster().rasterRect = box;
  // A newly placed raster gets a fresh try at canvas stretching.
  layer.Raster().shrinkFailRatio = 0;
  layer.Raster().enlargeFailRatio = 0;
  return 1;
}

}  // namespace polvex
