/*
 * Makes pattern rasters for patterned pens and brushes from the view's pattern sheets and keeps
 * them in a layer's pen and brush records. It also draws polylines and closed rings with those pen
 * patterns on the layer's canvas. The Attach functions must run first: the drawing functions
 * return at once while a record's pattern is null. Combined records also merge in the pattern of a
 * second pen or brush.
 */
#include "kernel/model/layer_patterns.h"

#include <vector>

#include "kernel/model/brush_bitmap.h"
#include "kernel/model/canvas_pixels.h"
#include "kernel/model/layer.h"
#include "kernel/model/pattern_sheets.h"

namespace polvex {

std::unique_ptr<TPenPattern> CreatePenBmpByPen(const TLayer& layer, const TIdPen& pen) {
  // The pen's pattern code is cast to the 32-bit code CreatePenPattern takes.
  return CreatePenPattern(PatternSheetsOf(layer.view).penStyle, pen.color, static_cast<int32_t>(pen.pattern),
                          pen.width);
}

QImage CreateBrushBitmap(const TLayer& layer, const TIdBrush& brush) {
  return CreateBrushBitmap(PatternSheetsOf(layer.view), brush.foreColor, brush.backColor, brush.style,
                           brush.transparent == 1, layer.drawContext.background);
}

void AttachPenPattern(TLayer& layer, TIdPenBmp& record, const TIdPen& own) {
  // Only records that need a pattern or carry arrows get one; when creation fails, needsPattern is
  // cleared, so the record stops asking for one.
  if (!record.needsPattern && !record.arrows) return;
  record.pattern = CreatePenBmpByPen(layer, own);
  if (!record.pattern) {
    record.needsPattern = 0;
    return;
  }
  if (!record.combined) return;
  // The second pen's pattern is merged only if that pen's record already has one, so the second
  // record must be attached first for the merge to happen.
  const TIdPenBmp* second = layer.FindPenBmp(layer.GetPenBmpId(record.secondId));
  if (second && second->pattern) MergePenPatterns(*record.pattern, *second->pattern);
}

void AttachBrushBitmap(TLayer& layer, TIdBrushBmp& record, const TIdBrush& own) {
  if (!record.needsBitmap) return;
  record.pattern = CreateBrushBitmap(layer, own);
  // A null bitmap, or a record that is not combined, keeps the bitmap as made.
  if (record.pattern.isNull() || !record.combined) return;
  const TIdBrush* secondBrush = layer.FindBrush(record.secondId);
  if (!secondBrush) return;
  // Made afresh rather than taken from the second brush's own record: the
  // overlay tells its pattern from its background by the view's present
  // background, which may have changed since that record was made.
  const QImage source = CreateBrushBitmap(layer, *secondBrush);
  // The third argument tells whether the second brush has a foreground colour at all.
  CombineBrushBitmaps(record.pattern, source, secondBrush->foreColor != kNoColor, layer.drawContext.background);
}

namespace {

// The clip rectangle reaches one pixel past the surface on the right and bottom.
TCanvasPixels LayerPixels(TLayer& layer) {
  const TLayerDrawContext& c = layer.drawContext;
  return TCanvasPixels(*c.canvas, c.surfaceWidth, c.surfaceHeight,
                       QRect(0, 0, c.surfaceWidth + 1, c.surfaceHeight + 1), layer.param.edgeBlend);
}

}  // namespace

// decorations adds the start and end arrows; the pattern stroke is drawn only when needsPattern is
// set, so an arrow-only record draws just arrows.
void DrawPatternLine(TLayer& layer, std::span<const QPoint> points, const TIdPenBmp& record, bool decorations) {
  const TPenPattern* pattern = record.pattern.get();
  if (!pattern || !layer.drawContext.canvas) return;
  const TCanvasPixels pixels = LayerPixels(layer);
  if (record.needsPattern) DrawPatternPolyline(layer.patternRaster, pixels.Surface(), points, pattern);
  if (!decorations) return;
  DrawStartArrow(pixels.Surface(), points, pattern);
  DrawEndArrow(pixels.Surface(), points, pattern);
}

// counts splits points into rings, and each ring is closed by repeating its first point: counts
// {4, 3} over 7 points give rings of 5 and 4 points. A non-positive count, or one running past the
// points, stops the splitting, and only the earlier rings are drawn.
void DrawPatternRings(TLayer& layer, std::span<const QPoint> points, std::span<const int> counts,
                      const TIdPenBmp& record) {
  if (!record.pattern || !record.needsPattern || !layer.drawContext.canvas) return;
  std::vector<QPoint> closed;
  std::vector<int> closedCounts;
  size_t start = 0;
  for (int count : counts) {
    if (count <= 0 || start + static_cast<size_t>(count) > points.size()) break;
    closed.insert(closed.end(), points.begin() + static_cast<std::ptrdiff_t>(start),
                  points.begin() + static_cast<std::ptrdiff_t>(start) + count);
    closed.push_back(points[start]);
    closedCounts.push_back(count + 1);
    start += static_cast<size_t>(count);
  }
  const TCanvasPixels pixels = LayerPixels(layer);
  DrawPatternPolyPolygon(layer.patternRaster, pixels.Surface(), closed, closedCounts, record.pattern.get());
}

}  // namespace polvex
